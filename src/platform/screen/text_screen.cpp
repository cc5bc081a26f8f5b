// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/text_screen.h"

#include <algorithm>

namespace seitwerk {

TextScreen::TextScreen() { cells_.fill(Cell{}); }

Cell TextScreen::at(int column, int row) const {
  return inside(column, row) ? cells_[index(column, row)] : Cell{' ', 0x07};
}

void TextScreen::put(int column, int row, Cell cell) {
  if (inside(column, row)) cells_[index(column, row)] = cell;
}

// Changes the cell without calling the listener, as do put(), setAttr() and fill(); a later
// changed() or presentNow() announces the result.
void TextScreen::setChar(int column, int row, std::uint8_t ch) {
  if (inside(column, row)) cells_[index(column, row)].ch = ch;
}

void TextScreen::setAttr(int column, int row, std::uint8_t attr) {
  if (inside(column, row)) cells_[index(column, row)].attr = attr;
}

void TextScreen::fill(int left, int top, int right, int bottom, Cell cell) {
  // Clipping the bounds first keeps index() within the array; a reversed rectangle or one wholly
  // off the screen runs no pass.
  for (int row = std::max(top, 1); row <= std::min(bottom, kRows); ++row)
    for (int column = std::max(left, 1); column <= std::min(right, kColumns); ++column)
      cells_[index(column, row)] = cell;
}

void TextScreen::setCursor(int column, int row) {
  // A position off the screen moves to the nearest edge instead of being ignored: (0, 30) becomes
  // column 1, row 25.
  cursorColumn_ = std::clamp(column, 1, kColumns);
  cursorRow_ = std::clamp(row, 1, kRows);
}

// The bytes carry no size or position, so restoreRect() must be given a rectangle that clips to
// the same shape. Columns 79 to 82 of one row save only two cells, four bytes.
std::vector<std::uint8_t> TextScreen::saveRect(int left, int top, int right, int bottom) const {
  std::vector<std::uint8_t> bytes;
  for (int row = std::max(top, 1); row <= std::min(bottom, kRows); ++row)
    for (int column = std::max(left, 1); column <= std::min(right, kColumns); ++column) {
      const Cell& cell = cells_[index(column, row)];
      bytes.push_back(cell.ch);
      bytes.push_back(cell.attr);
    }
  return bytes;
}

void TextScreen::restoreRect(int left, int top, int right, int bottom, const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  for (int row = std::max(top, 1); row <= std::min(bottom, kRows); ++row)
    for (int column = std::max(left, 1); column <= std::min(right, kColumns); ++column) {
      // Stops where no whole cell is left in the bytes; the cells already restored stay, so the
      // listener is still told.
      if (at + 1 >= bytes.size()) {
        changed();
        return;
      }
      cells_[index(column, row)] = Cell{bytes[at], bytes[at + 1]};
      at += 2;
    }
  changed();
}

// Column 3 lands in bytes 4 and 5. A row off the screen reads as blanks through at(), and
// restoreRow() for such a row changes no cell.
TextScreen::RowBytes TextScreen::saveRow(int row) const {
  RowBytes bytes{};
  for (int column = 1; column <= kColumns; ++column) {
    const Cell cell = at(column, row);
    bytes[2 * (column - 1)] = cell.ch;
    bytes[2 * (column - 1) + 1] = cell.attr;
  }
  return bytes;
}

void TextScreen::restoreRow(int row, const RowBytes& bytes) {
  for (int column = 1; column <= kColumns; ++column)
    put(column, row, Cell{bytes[2 * (column - 1)], bytes[2 * (column - 1) + 1]});
  changed();
}

// The result has exactly `length` characters when that is positive: past the right edge at()
// supplies blanks.
std::string TextScreen::text(int column, int row, int length) const {
  std::string result;
  for (int i = 0; i < length; ++i) result.push_back(static_cast<char>(at(column + i, row).ch));
  return result;
}

}  // namespace seitwerk
