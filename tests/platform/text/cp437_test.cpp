// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <utility>

namespace seitwerk {
namespace {

// Checks the conversions between Unicode, UTF-8 and CP437 bytes in both directions. Bytes 1 to 255
// must map to distinct code points and back, while UTF-8 text that is ill-formed or has no CP437
// form must come out as '?' from cp437 and displayCp437 alike.
TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  std::set<char32_t> seen;
  // Byte 0 stays out of the loop; the int counter can pass 255 and end it, where a std::uint8_t
  // would wrap to 0.
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << byte << " maps to a code point twice";
    EXPECT_EQ(unicodeToCp437(cp), byte) << "byte " << byte;
  }
}

TEST(Cp437, ProgramTextsConvertToTheirCodePageBytes) {
  EXPECT_EQ(cp437("Blätter drücken Größe"),
            "Bl\x84tter dr\x81"
            "cken Gr\x94\xE1"
            "e");
  EXPECT_EQ(cp437("ÄÖÜ"), "\x8E\x99\x9A");
  EXPECT_EQ(cp437("╔═╗║"), "\xC9\xCD\xBB\xBA");
  EXPECT_EQ(cp437("€"), "?");  // no CP437 form
  EXPECT_EQ(cp437ToUtf8("Randl\x94schung"), "Randlöschung");
}

TEST(Cp437, IllFormedUtf8IsNeverAControlCode) {
  // Overlong NUL, overlong "/", a surrogate, overlong ESC and Enter, a cut sequence.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\xC0\x80z", "a??z"},
      {"a\xC0\xAFz", "a??z"},
      {"a\xED\xA0\x80z", "a???z"},
      {"a\xE0\x80\x9Bz", "a???z"},
      {"a\xE0\x80\x8Dz", "a???z"},
      {"a\xF4\x90\x80\x80z", "a????z"},
      {"a\xC3", "a?"},
      {"a\xE2\x82z", "a?z"},
  };
  // The number of '?' matters: E0 80 9B gives three, one a byte, because 80 cannot follow E0, but
  // E2 82 is a good beginning cut short and gives one.
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(cp437(bytes), expected) << testing::PrintToString(std::string(bytes));
    EXPECT_EQ(displayCp437(bytes), expected) << testing::PrintToString(std::string(bytes));
  }
}

TEST(Cp437, FileNamesShowOneCellACharacter) {
  EXPECT_EQ(displayCp437("Übung.txt"),
            "\x9A"
            "bung.txt");
  EXPECT_EQ(displayCp437("Grüße €.txt"),
            "Gr\x81\xE1"
            "e ?.txt")
      << "a character without a CP437 form";
  EXPECT_EQ(displayCp437("a\xFF\xFE.txt"), "a??.txt") << "a Latin-1 name is no UTF-8";
  EXPECT_EQ(displayCp437("x\x1B]2;t\x07"), "x\x1B]2;t\x07") << "control codes stay one cell each";
}

}  // namespace
}  // namespace seitwerk
