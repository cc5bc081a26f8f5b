// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/text_screen.h"

#include <gtest/gtest.h>

namespace seitwerk {
namespace {

TEST(TextScreen, RectanglesAndRowsSaveAndRestoreAsRawBytes) {
  TextScreen screen;
  screen.put(1, 1, {'A', 0x1E});
  screen.put(80, 1, {'Z', 0x4F});
  // A row is 160 bytes, character before attribute, so column c starts at index 2 * (c - 1):
  // column 80 gives 158 and 159.
  const TextScreen::RowBytes top = screen.saveRow(1);
  EXPECT_EQ(top[0], 'A');
  EXPECT_EQ(top[1], 0x1E);
  EXPECT_EQ(top[158], 'Z');
  EXPECT_EQ(top[159], 0x4F);

  screen.fill(1, 1, 80, 1, {'-', 0x07});
  screen.restoreRow(1, top);
  EXPECT_EQ(screen.at(1, 1), (Cell{'A', 0x1E}));
  EXPECT_EQ(screen.at(80, 1), (Cell{'Z', 0x4F}));

  screen.put(79, 25, {'x', 0x70});
  // Columns 78 to 82 shrink to 78 to 80 and rows 24 to 27 to 24 and 25: 3 x 2 cells of 2 bytes, 12
  // in all.
  const auto saved = screen.saveRect(78, 24, 82, 27);  // clipped to the screen
  EXPECT_EQ(saved.size(), 2u * 3 * 2);
  screen.fill(1, 1, 80, 25, {' ', 0x00});
  // The same unclipped corners must clip the same way here, or the bytes would land in the wrong
  // cells.
  screen.restoreRect(78, 24, 82, 27, saved);
  EXPECT_EQ(screen.at(79, 25), (Cell{'x', 0x70}));
}

TEST(TextScreen, OutsideTheScreenIsIgnored) {
  TextScreen screen;
  screen.put(0, 1, {'X', 0x1F});
  screen.put(81, 1, {'X', 0x1F});
  screen.put(1, 26, {'X', 0x1F});
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.rowText(row), std::string(80, ' '));
  // Reading outside yields a blank in the default attribute.
  EXPECT_EQ(screen.at(0, 0), (Cell{' ', 0x07}));
}

}  // namespace
}  // namespace seitwerk
