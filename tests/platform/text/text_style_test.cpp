// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_style.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/character_columns.h"

namespace seitwerk {
namespace {

// Bold, underline, italic, the colour.
const TextStyle kBold{true, false, false, {}};
const TextStyle kEverything{true, true, true, 0x00FF80};

TEST(StyleMark, SetsItsStyleBetweenTheTwoC1CodesAndReadsBackAsIt) {
  struct Case {
    TextStyle style;
    std::string mark;
  };
  const Case cases[] = {
      {TextStyle{}, "\u0086\u0087"},
      {kBold, "\u0086b\u0087"},
      {TextStyle{false, true, true, {}}, "\u0086ui\u0087"},
      {kEverything, "\u0086bui#00ff80\u0087"},
      {TextStyle{false, false, false, 0}, "\u0086#000000\u0087"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(styleMark(c.style), c.mark);
    EXPECT_EQ(styleMarkLength(c.mark, 0), c.mark.size());
    EXPECT_EQ(styleOfMark(c.mark), c.style) << c.mark;
  }
  // A colour of fewer than six digits is none.
  EXPECT_EQ(styleOfMark("\u0086b#12\u0087"), kBold);
  // No mark begins at a character, even one whose UTF-8 shares the lead byte.
  EXPECT_EQ(styleMarkLength("a\u0086\u0087", 0), 0u);
  EXPECT_EQ(styleMarkLength("\u00A7", 0), 0u);
  // A mark the text ends inside runs to its end.
  EXPECT_EQ(styleMarkLength("x\u0086bu", 1), 4u);
}

// Every character with the style in force at it; the line begins plain.
TEST(StyledCharacters, StepsALineAsItsCharactersWithTheirStyles) {
  const std::string line = "a" + styleMark(kBold) + "b\u00FC" + styleMark(kEverything) + "\u65E5" + styleMark({}) +
                           "c" + styleMark(kBold);
  StyledCharacters characters(line);
  std::vector<std::pair<char32_t, TextStyle>> read;
  std::string bytes;
  while (const auto character = characters.next()) {
    read.emplace_back(character->codePoint, character->style);
    bytes += character->bytes;
  }
  const std::vector<std::pair<char32_t, TextStyle>> expected = {
      {U'a', {}}, {U'b', kBold}, {U'\u00FC', kBold}, {U'\u65E5', kEverything}, {U'c', {}}};
  EXPECT_EQ(read, expected);
  EXPECT_EQ(bytes, "ab\u00FC\u65E5c");
  EXPECT_EQ(characters.style(), kBold);  // the mark behind the last character
  EXPECT_EQ(withoutStyleMarks(line), bytes);
  EXPECT_EQ(styleAfter(line, {}), kBold);
  EXPECT_EQ(styleAfter("plain", kEverything), kEverything);
  EXPECT_TRUE(holdsStyleMark(line));
  EXPECT_FALSE(holdsStyleMark("\u00C6\u0106 \u0087"));  // other characters with the mark's bytes
}

// Marks and C1 codes take no column: a styled line counts as its characters do.
TEST(StyleMark, TakesNoColumn) {
  for (char32_t c1 = 0x80; c1 < 0xA0; ++c1) EXPECT_EQ(characterColumns(c1), 0) << int(c1);
  EXPECT_EQ(characterColumns(0xA0), 1);
  const std::string mark = styleMark(kEverything);
  const ColumnStep step = columnStepAt("x" + mark + "y", 1);
  EXPECT_EQ(step.length, mark.size());
  EXPECT_EQ(step.columns, 0u);
  const std::string line = mark + "ab" + mark + "\u65E5" + mark;
  EXPECT_EQ(textColumns(line), 4u);
  EXPECT_EQ(bytesOfColumns(line, 2), mark.size() + 2 + mark.size());  // with the mark behind "ab"
  EXPECT_EQ(bytesOfColumns(line, 4), line.size());
  EXPECT_EQ(columnStepAt("\u0084", 0).columns, 0u);  // any other C1 code: a step of its own, no column
}

}  // namespace
}  // namespace seitwerk
