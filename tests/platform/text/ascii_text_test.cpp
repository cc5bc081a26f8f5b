// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/ascii_text.h"

#include <gtest/gtest.h>

namespace seitwerk {
namespace {

// Pins down text helpers that work on ASCII alone: folding changes A to Z and leaves other bytes,
// comparison ignores just that case, and trimming takes the named blanks off both ends.
TEST(AsciiText, LowersOnlyTheAsciiLetters) {
  EXPECT_EQ(lowered("Application/PDF; Q=1"), "application/pdf; q=1");
  EXPECT_EQ(lowered("\xC4\xD6\xDC@[`{"), "\xC4\xD6\xDC@[`{") << "bytes beside A to Z and above 127 stay";
}

TEST(AsciiText, SameWordIgnoresOnlyTheCaseOfAsciiLetters) {
  EXPECT_TRUE(sameWord("MFG", "mfg"));
  EXPECT_TRUE(sameWord("Required", "REQUIRED"));
  EXPECT_FALSE(sameWord("MDL", "MDL ")) << "a blank more is another word";
  // 0xC4 and 0xE4 differ by 0x20, as 'A' and 'a' do, so folding by that bit alone would wrongly
  // match them.
  EXPECT_FALSE(sameWord("\xC4", "\xE4")) << "bytes above 127 are compared as they are";
  EXPECT_FALSE(sameWord("a", "b"));
}

TEST(AsciiText, TrimsTheBlanksAtBothEnds) {
  struct Case {
    const char* text;
    const char* blanks;
    const char* trimmed;
  };
  const Case cases[] = {
      {" \t value \r\n", " \t\r\n", "value"},
      {"a b", " \t\r\n", "a b"},  // blanks inside stay
      {" \t\r\n ", " \t\r\n", ""},
      {"", " \t\r\n", ""},
      {"\tv\r", " \t", "v\r"},  // only the blanks named
      {"x", " \t", "x"},
  };
  // The input doubles as the failure label, since a loop hides which row failed.
  for (const Case& c : cases) EXPECT_EQ(trimmed(c.text, c.blanks), c.trimmed) << c.text;
  EXPECT_EQ(trimmed("\n key \r"), "key") << "blanks, tabs and line ends by default";
}

}  // namespace
}  // namespace seitwerk
