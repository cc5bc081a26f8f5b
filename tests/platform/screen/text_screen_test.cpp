// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/text_screen.h"

#include <gtest/gtest.h>

namespace seitwerk {
namespace {

// Checks the grid of cells that TextScreen keeps, with columns and rows counted from 1: saving and
// restoring parts of it, access outside it, and its change between the standard size and the
// display's. A size given by setDisplaySize is remembered, but becomes the screen's own only while
// spanDisplay is on, so the order of the two calls matters.
TEST(TextScreen, RectanglesAndRowsSaveAndRestoreTheirCells) {
  TextScreen screen;
  screen.put(1, 1, {'A', 0x1E});
  screen.put(80, 1, {U'€', 0x4F});
  const TextScreen::SavedCells top = screen.saveRow(1);
  ASSERT_EQ(top.size(), 80u);
  EXPECT_EQ(top[0], (Cell{'A', 0x1E}));
  EXPECT_EQ(top[79], (Cell{U'€', 0x4F}));

  screen.fill(1, 1, 80, 1, {'-', 0x07});
  screen.restoreRow(1, top);
  EXPECT_EQ(screen.at(1, 1), (Cell{'A', 0x1E}));
  EXPECT_EQ(screen.at(80, 1), (Cell{U'€', 0x4F}));

  screen.put(79, 25, {'x', 0x70});
  // Columns 78 to 82 and rows 24 to 27 clip to three columns by two rows. The restore names the
  // same rectangle, so it clips alike and the six cells land where they were.
  const auto saved = screen.saveRect(78, 24, 82, 27);  // clipped to the screen
  EXPECT_EQ(saved.size(), 3u * 2);
  screen.fill(1, 1, 80, 25, {' ', 0x00});
  screen.restoreRect(78, 24, 82, 27, saved);
  EXPECT_EQ(screen.at(79, 25), (Cell{'x', 0x70}));
}

TEST(TextScreen, OutsideTheScreenIsIgnored) {
  TextScreen screen;
  screen.put(0, 1, {'X', 0x1F});
  screen.put(81, 1, {'X', 0x1F});
  screen.put(1, 26, {'X', 0x1F});
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.rowText(row), std::string(80, ' '));
  EXPECT_EQ(screen.at(0, 0), (Cell{' ', 0x07}));
}

// The standard screen stays 80 x 25 whatever the display; spanning takes the display's
// size, at least 80 x 24, and its end gives the standard screen back with the cells
// both hold.
TEST(TextScreen, SpansTheDisplayOnlyWhileAskedAndKeepsTheCellsBothSizesHold) {
  TextScreen screen;
  screen.put(80, 25, {'Z', 0x1E});
  // The result tells whether the screen's own size changed, which it does not while the screen is
  // not spanning.
  EXPECT_FALSE(screen.setDisplaySize({200, 60}));
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_EQ(screen.lastVisibleRow(), 25);

  screen.spanDisplay(true);
  EXPECT_EQ(screen.columns(), 200);
  EXPECT_EQ(screen.rows(), 60);
  EXPECT_EQ(screen.at(80, 25), (Cell{'Z', 0x1E}));
  EXPECT_EQ(screen.at(200, 60), (Cell{' ', 0x07}));
  screen.put(200, 60, {'W', 0x4F});
  screen.setCursor(150, 50);
  EXPECT_EQ(screen.saveRow(60).size(), 200u);

  EXPECT_TRUE(screen.setDisplaySize({80, 24}));
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(screen.rows(), 24);
  // The cursor stood at 150, 50 and is drawn in to the last column and row of the smaller screen.
  EXPECT_EQ(screen.cursorColumn(), 80);
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.at(80, 25), (Cell{' ', 0x07})) << "off the screen";
  EXPECT_FALSE(screen.setDisplaySize({70, 20}));  // a notice shows instead: the least size
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(screen.rows(), 24);

  screen.spanDisplay(false);
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(screen.rows(), 25);
  // The display was last given as 70 x 20 but counts as 80 x 24, so row 25 exists and is not
  // visible.
  EXPECT_EQ(screen.lastVisibleRow(), 24);
  EXPECT_FALSE(screen.setDisplaySize({80, 24}));
  EXPECT_EQ(screen.lastVisibleRow(), 24);
}

TEST(TextScreen, ARowSavedAtAnotherWidthIsRestoredAsFarAsBothReach) {
  TextScreen screen;
  screen.setDisplaySize({120, 30});
  screen.spanDisplay(true);
  screen.fill(1, 1, 120, 1, {'w', 0x1F});
  const TextScreen::SavedCells wide = screen.saveRow(1);
  screen.spanDisplay(false);
  screen.fill(1, 1, 80, 1, {'n', 0x2F});
  const TextScreen::SavedCells narrow = screen.saveRow(1);
  screen.restoreRow(1, wide);
  EXPECT_EQ(screen.rowText(1), std::string(80, 'w'));
  screen.spanDisplay(true);
  screen.restoreRow(1, narrow);
  // Columns 81 to 120 went when the screen shrank to 80 and came back blank. The narrow row fills
  // 80 cells and leaves those 40 alone.
  EXPECT_EQ(screen.rowText(1), std::string(80, 'n') + std::string(40, ' '));
}

}  // namespace
}  // namespace seitwerk
