// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/side_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seitwerk {
namespace {

using namespace std::string_literals;

const std::string kSetup = "\x1B(s3T\x1B&l1O\x1B(s5V\x1B(s16.67H\x1B&l9D\x1B(s2Q";
const std::string kReset =
    "\x1B&l0H\x1B"
    "E";

std::vector<SideReader::Side> sidesOf(const std::string& bytes, bool endJob = true) {
  std::vector<SideReader::Side> sides;
  SideReader reader([&](const SideReader::Side& side) { sides.push_back(side); });
  // Byte by byte and all at once must read alike: take it in two pieces at every third byte.
  for (std::size_t at = 0; at < bytes.size(); at += 3) reader.take(std::string_view(bytes).substr(at, 3));
  if (endJob) reader.endJob();
  return sides;
}

std::string rows(int count, const std::string& text = "") {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += text + "\r\n";
  return bytes;
}

TEST(SideReader, SixtySevenRowsBetweenSetupAndResetAreOneSide) {
  const auto sides =
      sidesOf(kSetup + "\r\n\r\n" + std::string(64, ' ') + "--   1 --\r\n" + rows(64, "Text \x81\xC9") + kReset);
  ASSERT_EQ(sides.size(), 1u);
  ASSERT_EQ(sides[0].size(), 67u);
  EXPECT_EQ(sides[0][0], "");
  EXPECT_EQ(sides[0][2], std::string(64, ' ') + "--   1 --");
  EXPECT_EQ(sides[0][66], "Text \x81\xC9");
}

TEST(SideReader, EverySixtySeventhRowEndsASideAndTheJobEndEndsTheRest) {
  const auto sides = sidesOf(rows(67, "a") + rows(67, "b") + rows(3, "c") + "d");
  ASSERT_EQ(sides.size(), 3u);
  EXPECT_EQ(sides[1][0], "b");
  EXPECT_EQ(sides[2], (SideReader::Side{"c", "c", "c", "d"}));
  EXPECT_TRUE(sidesOf(kSetup + kReset).empty()) << "no rows, no side";
  EXPECT_TRUE(sidesOf(rows(66), false).empty()) << "a side waits for its last row";
}

TEST(SideReader, DrawsTheGlyphsAndDropsTheRestWithoutAColumn) {
  struct Case {
    std::string row;
    std::string drawn;
  };
  const Case cases[] = {
      {"A\x14"
       "B\x15\x16"
       "C\x1F\x7F",
       "A\x14"
       "B\x15\x16"
       "C\x1F\x7F"},                       // 20 to 31 but ESC, and 127: glyphs
      {"A\x1B&l1OB\x1B(s16.67HC", "ABC"},  // commands inside a row
      {"A\x1B&l1o9DB", "AB"},              // combined parameters
      {"A\x1B"
       "EB\x1B=C",
       "ABC"},                  // two-byte commands
      {"A\x1B(8UB", "AB"},      // a command without a group byte
      {"A\x1B*b3WxyzB", "AB"},  // binary data of its given length
      {"A\x1B\x0D"
       "B",
       "AB"},                                                          // an ESC cut short by a control byte
      {"A\x1B(s12345678901234567890123456789012345678V", "A345678V"},  // too long a value: text
      {"A\x0D"
       "B\x0A"
       "C\x0C"
       "D\x09"
       "E\x08"
       "F\x00"
       "G"s,
       "ABCDEFG"},  // lone CR, LF, FF, TAB, BS, NUL
  };
  for (const Case& c : cases) {
    const auto sides = sidesOf(c.row + "\r\n");
    ASSERT_EQ(sides.size(), 1u) << c.row;
    EXPECT_EQ(sides[0], SideReader::Side{c.drawn}) << c.row;
  }
}

// The text's own commands and control codes arrive as transparent print data: drawn,
// each byte a glyph of its own column.
TEST(SideReader, DrawsTransparentPrintDataAsGlyphs) {
  const auto sides = sidesOf(
      "A\x1B&p2XxyB\x1B&p1X\x1B"
      "E\x1B&p1X\x0C\x1B&p3X\x1B&l\x1B&p1X\x7F\r\n");
  ASSERT_EQ(sides.size(), 1u);
  EXPECT_EQ(sides[0], SideReader::Side{"AxyB\x1B"
                                       "E\x0C\x1B&l\x7F"});
}

// A printout's page ends at its form feed or at the text length, whichever comes first.
TEST(SideReader, APrintoutsPageEndsAtAFormFeedOrItsLength) {
  std::vector<SideReader::Side> pages;
  SideReader reader([&](const SideReader::Side& page) { pages.push_back(page); }, {3, true});
  reader.take(
      "a\r\nb\r\n\x0C"
      "c\r\nd\r\ne\r\nf\r\n\x0C\x0Cg\x0Ch");
  reader.endJob();
  EXPECT_EQ(pages, (std::vector<SideReader::Side>{{"a", "b"}, {"c", "d", "e"}, {"f"}, {"g"}, {"h"}}));
}

TEST(SideReader, BinaryDataNeverSwallowsARowEnd) {
  const auto sides = sidesOf("A\x1B*b500Wxy\r\nB\r\n");
  ASSERT_EQ(sides.size(), 1u);
  EXPECT_EQ(sides[0], (SideReader::Side{"A", "B"}));
}

}  // namespace
}  // namespace seitwerk
