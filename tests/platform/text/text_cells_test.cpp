// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace seitwerk {
namespace {

constexpr char32_t kTail = TextCell::kWideTail;

// A row of 6 cells after one put at a column: each character in its columns, a wide
// one in two, a mark in the (first) cell of the character it joins, the page text's marks in
// none; a wide character that would pass the row's end is left out.
TEST(CellGrid, PutsEachCharacterInItsColumns) {
  struct Case {
    int column;
    std::u32string characters;
    std::u32string cells;   // the row's characters
    std::u32string joined;  // the marks of the cell at joinedAt
    int joinedAt;
    int after;
  };
  const Case cases[] = {
      {0, U"ab", U"ab    ", U"", 0, 2},
      {1, U"日x", U" 日" + std::u32string(1, kTail) + U"x  ", U"", 0, 4},
      {0, U"e\u0301\u0302f", U"ef    ", U"\u0301\u0302", 0, 2},
      {2, U"\u0301e", U"  e   ", U"\u0301", 1, 3},  // at the start: the cell before it
      {0, U"a\u0086b\u0087\u0084", U"ab    ", U"", 0, 2},
      {4, U"x日", U"    x ", U"", 0, 7},
      {0, U"日\u0308x", U"日" + std::u32string(1, kTail) + U"x   ", U"\u0308", 0, 3},  // a wide one's first cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells.size());
    CellGrid grid(6, 2);
    EXPECT_EQ(grid.put(c.column, 1, c.characters), c.after);
    std::u32string row;
    for (const TextCell& cell : grid.row(1)) row.push_back(cell.character);
    EXPECT_EQ(row, c.cells);
    EXPECT_EQ(grid.joinedMarks(grid.row(1)[static_cast<std::size_t>(c.joinedAt)]), c.joined);
    for (const TextCell& cell : grid.row(0)) EXPECT_EQ(cell, TextCell{});
  }
}

// A row's used cells end at its last character: the blanks and the second half of a
// wide character behind it are nothing; a blank that carries a mark is something.
TEST(CellGrid, UsedCellsEndAtTheLastCharacter) {
  CellGrid grid(8, 3);
  grid.put(0, 0, U"ab 日");
  grid.put(3, 1, U" \u0301");
  EXPECT_EQ(grid.usedCells(0).size(), 4u);
  EXPECT_EQ(grid.usedCells(1).size(), 4u);
  EXPECT_EQ(grid.usedCells(2).size(), 0u);
  grid.clear();
  EXPECT_EQ(grid.usedCells(1).size(), 0u);
  EXPECT_TRUE(grid.joinedMarks(grid.row(1)[3]).empty());
}

}  // namespace
}  // namespace seitwerk
