// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/output/side_spool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace seitwerk {
namespace {

std::u32string rowOf(const CellGrid& grid, int r) {
  std::u32string row;
  for (const TextCell& cell : grid.row(r)) {
    row.push_back(cell.character);
    row += grid.joinedMarks(cell);
  }
  return row;
}

// Sides and printout pages come back in their order, cell for cell, with wide
// characters and the marks that join them, past the spool's memory into its file.
TEST(SideSpool, GivesBackEachSideAndPrintoutPageAsItWasTaken) {
  SideSpool spool;
  std::vector<CellGrid> sides;
  for (int n = 0; n < 20; ++n) {
    CellGrid side(183, 67);
    for (int r = 0; r < 67; r += 3) side.put(n, r, U"Seite " + std::u32string(1, U'A' + n) + U" € 日本 e\u0301 ─");
    side.put(180, 66, U"Ж");
    sides.push_back(side);
    ASSERT_TRUE(spool.appendSide(side));
    if (n == 10) {
      ASSERT_TRUE(spool.appendPrintoutPage({U"", U"  Zeile Ω", U"x"}));
    }
  }
  std::vector<std::u32string> taken;
  std::size_t side = 0;
  bool whole = true;
  const bool read = spool.readInto({[&](const CellGrid& got) {
                                      ASSERT_LT(side, sides.size());
                                      EXPECT_EQ(got.width(), 183);
                                      ASSERT_EQ(got.height(), 67);
                                      for (int r = 0; r < 67; ++r)
                                        whole = whole && rowOf(got, r) == rowOf(sides[side], r);
                                      taken.push_back(U"side");
                                      ++side;
                                    },
                                    [&](const std::vector<std::u32string>& lines) {
                                      EXPECT_EQ(lines, (std::vector<std::u32string>{U"", U"  Zeile Ω", U"x"}));
                                      taken.push_back(U"page");
                                    }});
  EXPECT_TRUE(read);
  EXPECT_TRUE(whole);
  ASSERT_EQ(taken.size(), 21u);
  EXPECT_EQ(taken[11], U"page");
  EXPECT_EQ(side, 20u);
}

// A side comes back with the style of each cell: an emphasis or a colour of the text
// prints when the job turns out to go as PDF as it does when it is drawn at once.
TEST(SideSpool, GivesBackTheStyleOfEachCell) {
  const TextStyle styles[] = {
      {true, false, false, {}}, {false, true, false, {}}, {false, false, true, 0xCD0000}, {true, true, true, 0}};
  CellGrid side(20, 2);
  int column = 0;
  for (const TextStyle& style : styles) column = side.put(column, 1, U"ab", style);
  side.put(column, 1, U"  ", styles[1]);  // underlined blanks
  SideSpool spool;
  ASSERT_TRUE(spool.appendSide(side));
  std::vector<TextStyle> taken;
  ASSERT_TRUE(spool.readInto({[&](const CellGrid& got) {
                                for (const TextCell& cell : got.row(1)) taken.push_back(cell.style);
                              },
                              {}}));
  std::vector<TextStyle> given;
  for (const TextCell& cell : side.row(1)) given.push_back(cell.style);
  EXPECT_TRUE(taken == given);
}

}  // namespace
}  // namespace seitwerk
