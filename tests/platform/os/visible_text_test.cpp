// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/visible_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os/run_time_error.h"

namespace seitwerk {
namespace {

TEST(VisibleText, ControlBytesAndMalformedUtf8AreWrittenVisiblyAndTheRestPasses) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"brief.txt", "brief.txt"},
      {"Grüße €𝄞 -rf #x \\ ~", "Grüße €𝄞 -rf #x \\ ~"},
      // A name that set the title and switched to the alternate screen.
      {"x \x1b]2;PWNED\x07\x1b[?1049h.txt", "x \\x1B]2;PWNED\\x07\\x1B[?1049h.txt"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tcr\rlf\ndel\x7f", "tab\\x09cr\\x0Dlf\\x0Adel\\x7F"},
      {"\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m"},                    // C1 CSI
      {"\xc2\xa0", "\xc2\xa0"},             // U+00A0, the first printable after C1
      {"brief\x84.txt", "brief\\x84.txt"},  // CP437 ä, not UTF-8
      {"\xc0\x80\xc0\xaf\xe0\x80\x9b\xf0\x80\x80\x8d",
       "\\xC0\\x80\\xC0\\xAF\\xE0\\x80\\x9B\\xF0\\x80\\x80\\x8D"},  // overlong
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                          // a surrogate
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},                 // past U+10FFFF
      {"\xe2\x82", "\\xE2\\x82"},                                   // cut short at the end
      {"\xe2\x82x", "\\xE2\\x82x"},
      {"\xff\xfe", "\\xFF\\xFE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visibleName(c.bytes), c.shown) << c.shown;
    EXPECT_EQ(visibleName(c.shown), c.shown) << "made visible twice: " << c.shown;
  }
}

TEST(VisibleText, AConsoleTextKeepsItsLineEnds) {
  EXPECT_EQ(visibleConsoleText("eins\x1b[2J\nzwei\r\n"), "eins\\x1B[2J\nzwei\\x0D\n");
}

TEST(VisibleText, RunTimeErrorMessagesShowTheNameVisibly) {
  EXPECT_EQ(runTimeErrorMessage(2, "/tmp/\x1b[?1049h.txt"),
            "Laufzeitfehler 2: Datei nicht gefunden (/tmp/\\x1B[?1049h.txt)");
}

}  // namespace
}  // namespace seitwerk
