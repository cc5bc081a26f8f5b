/*
 * Checks the conversions between CP437 and Unicode: bytes 1 to 255 each have a code point of their
 * own that leads back to them, program texts in UTF-8 become the expected bytes, and a name that
 * is no UTF-8 is shown unchanged.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace seitwerk {
namespace {

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  std::set<char32_t> seen;
  for (int byte = 1; byte < 256; ++byte) {
    const char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << byte << " maps to a code point twice";
    EXPECT_EQ(unicodeToCp437(cp), byte) << "byte " << byte;
  }
}

TEST(Cp437, ProgramTextsConvertToTheirCodePageBytes) {
  // The literals are split where a hex digit follows an escape, which would otherwise swallow it.
  EXPECT_EQ(cp437("Blätter drücken Größe"), "Bl\x84tter dr\x81""cken Gr\x94\xE1""e");
  EXPECT_EQ(cp437("ÄÖÜ"), "\x8E\x99\x9A");
  EXPECT_EQ(cp437("╔═╗║"), "\xC9\xCD\xBB\xBA");
  EXPECT_EQ(cp437("€"), "?");  // no CP437 form
  EXPECT_EQ(cp437ToUtf8("Randl\x94schung"), "Randlöschung");
}

TEST(Cp437, DisplayFormKeepsBytesThatAreNotText) {
  EXPECT_EQ(displayCp437("Übung.txt"), "\x9A""bung.txt");
  EXPECT_EQ(displayCp437("a\xFF\xFE.txt"), "a\xFF\xFE.txt");
}

}  // namespace
}  // namespace seitwerk
