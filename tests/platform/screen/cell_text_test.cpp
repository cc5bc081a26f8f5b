// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/cell_text.h"

#include <gtest/gtest.h>

namespace seitwerk {
namespace {

// Checks how a string of characters becomes a row of screen cells and back. cellText lays the
// string out, charactersOf reads it back, and the cutting, fitting and counting calls measure it
// in cells instead of characters. The expected rows are spelled out with glyph and kHalf, which
// stands in the second column of a wide character. At the end, pieces of such a row go into a
// TextScreen and are read back there.
constexpr Glyph kHalf{kRightHalf, {}};
constexpr Glyph kBlank{};

Glyph glyph(char32_t ch, char32_t mark = 0, char32_t second = 0) { return Glyph{ch, {mark, second}}; }

TEST(CellText, LaysOutACharacterACellAWideOneInTwoAndAMarkOverItsCharacter) {
  const struct {
    std::u32string characters;
    CellText cells;
  } cases[] = {
      {U"a€Ж", {glyph(U'a'), glyph(U'€'), glyph(U'Ж')}},
      {U"日x", {glyph(U'日'), kHalf, glyph(U'x')}},
      {U"e\u0301", {glyph(U'e', 0x301)}},
      {U"日\u0301", {glyph(U'日', 0x301), kHalf}},
      {U"\u0301a", {glyph(U' ', 0x301), glyph(U'a')}},
      // A cell keeps two marks; a third is left out.
      {U"a\u0323\u0302\u0301", {glyph(U'a', 0x323, 0x302)}},
      {U"\u0001\u007F", {glyph(1), glyph(0x7F)}},
  };
  for (const auto& c : cases) EXPECT_EQ(cellText(c.characters), c.cells) << c.cells.size() << " cells";
  EXPECT_TRUE(charactersOf(cellText(U"a€日e\u0301\u0001x")) == U"a€日e\u0301\u0001x");
}

TEST(CellText, ACutNeverLeavesHalfAWideCharacter) {
  const CellText cells = cellText(U"ab日c");
  EXPECT_EQ(leadingCells(cells, 3), (CellText{glyph(U'a'), glyph(U'b'), kBlank}));
  EXPECT_EQ(leadingCells(cells, 4), (CellText{glyph(U'a'), glyph(U'b'), glyph(U'日'), kHalf}));
  EXPECT_EQ(leadingCells(cells, 9), cells);

  // Of 13 cells » takes one. The letters a to k take eleven, so 日 does not fit and a blank fills
  // the twelfth; after a to j it fits exactly.
  EXPECT_TRUE(cutToCells(U"abcdefghijk日本.txt", 13, U'»') == U"abcdefghijk »");
  EXPECT_TRUE(cutToCells(U"abcdefghij日本.txt", 13, U'»') == U"abcdefghij日»");
  EXPECT_TRUE(cutToCells(U"日本.txt", 13, U'»') == U"日本.txt");
  EXPECT_TRUE(fittedToCells(U"ab日", 3) == U"ab ");
  EXPECT_EQ(cellCount(U"日本e\u0301"), 5u);

  TextScreen screen;
  // The row is a, b, 日, its right half, c: index 3 starts on the right half, which becomes a
  // blank.
  putCells(screen, 1, 1, std::span(cells).subspan(3), 0x1E);  // from the right half on
  putCells(screen, 1, 2, std::span(cells).first(3), 0x1E);    // up to the left half
  EXPECT_EQ(screen.characters(1, 1, 2), U" c");
  EXPECT_EQ(screen.characters(1, 2, 3), U"ab ");
  EXPECT_EQ(screen.at(3, 2).attr, 0x1E);
}

}  // namespace
}  // namespace seitwerk
