// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/text_screen.h"

#include <algorithm>

#include "platform/text/cp437.h"

namespace seitwerk {

// Holds the grid as one row-major vector, which index() addresses from 1-based columns and rows
// without checking them; every access therefore tests inside() or clips its loops first. The
// grid's size follows from the display size and the spanning flag: wantedSize() works it out, and
// resize() replaces the cells and the size together. Writing single cells or filling tells the
// listener nothing, so a caller ends a batch with changed(); restoring cells, and a size change
// through spanDisplay(), announce themselves.
TextScreen::TextScreen() : cells_(static_cast<std::size_t>(kColumns * kRows)) {}

// Does not call changed(): the result tells the caller whether the grid was replaced. Without
// spanning it is false, as wantedSize() then ignores the display.
bool TextScreen::setDisplaySize(ScreenSize display) {
  display_ = display;
  return resize(wantedSize());
}

// A 24-row display under the standard 25 rows gives 24; a 50-row display gives 25, or 50 while
// spanning.
int TextScreen::lastVisibleRow() const { return std::min(size_.rows, std::max(display_.rows, kLeastRows)); }

void TextScreen::spanDisplay(bool span) {
  spanning_ = span;
  if (resize(wantedSize())) changed();
}

ScreenSize TextScreen::wantedSize() const {
  if (!spanning_) return {kColumns, kRows};
  return {std::max(display_.columns, kColumns), std::max(display_.rows, kLeastRows)};
}

bool TextScreen::resize(ScreenSize size) {
  if (size == size_) return false;
  std::vector<Cell> cells(static_cast<std::size_t>(size.columns * size.rows));
  // The offsets depend on the width: column 1 of row 2 is offset 80 at 80 columns but 100 at 100.
  // index() still reckons with the old size here, so size_ may change only after this copy.
  for (int row = 1; row <= std::min(size.rows, size_.rows); ++row)
    for (int column = 1; column <= std::min(size.columns, size_.columns); ++column)
      cells[static_cast<std::size_t>((row - 1) * size.columns + column - 1)] = cells_[index(column, row)];
  cells_ = std::move(cells);
  size_ = size;
  // Clamps the cursor into the new size, since a smaller grid may have left it outside.
  setCursor(cursorColumn_, cursorRow_);
  return true;
}

Cell TextScreen::at(int column, int row) const {
  return inside(column, row) ? cells_[index(column, row)] : Cell{' ', 0x07};
}

void TextScreen::put(int column, int row, Cell cell) {
  if (inside(column, row)) cells_[index(column, row)] = cell;
}

void TextScreen::setChar(int column, int row, char32_t ch) {
  if (inside(column, row)) cells_[index(column, row)].ch = ch;
}

void TextScreen::setAttr(int column, int row, std::uint8_t attr) {
  if (inside(column, row)) cells_[index(column, row)].attr = attr;
}

void TextScreen::fill(int left, int top, int right, int bottom, Cell cell) {
  for (int row = std::max(top, 1); row <= std::min(bottom, rows()); ++row)
    for (int column = std::max(left, 1); column <= std::min(right, columns()); ++column)
      cells_[index(column, row)] = cell;
}

void TextScreen::setCursor(int column, int row) {
  cursorColumn_ = std::clamp(column, 1, columns());
  cursorRow_ = std::clamp(row, 1, rows());
}

TextScreen::SavedCells TextScreen::saveRect(int left, int top, int right, int bottom) const {
  SavedCells cells;
  for (int row = std::max(top, 1); row <= std::min(bottom, rows()); ++row)
    for (int column = std::max(left, 1); column <= std::min(right, columns()); ++column)
      cells.push_back(cells_[index(column, row)]);
  return cells;
}

void TextScreen::restoreRect(int left, int top, int right, int bottom, const SavedCells& cells) {
  std::size_t at = 0;
  for (int row = std::max(top, 1); row <= std::min(bottom, rows()); ++row)
    for (int column = std::max(left, 1); column <= std::min(right, columns()); ++column) {
      // The saved cells carry no width, so they land where they were only with the same rectangle
      // and screen size as in saveRect(). A list that runs out early ends the restoring, with the
      // cells so far kept and announced.
      if (at >= cells.size()) {
        changed();
        return;
      }
      cells_[index(column, row)] = cells[at++];
    }
  changed();
}

TextScreen::SavedCells TextScreen::saveRow(int row) const {
  SavedCells cells(static_cast<std::size_t>(columns()));
  for (int column = 1; column <= columns(); ++column) cells[static_cast<std::size_t>(column - 1)] = at(column, row);
  return cells;
}

void TextScreen::restoreRow(int row, const SavedCells& cells) {
  const int saved = static_cast<int>(cells.size());
  for (int column = 1; column <= std::min(columns(), saved); ++column)
    put(column, row, cells[static_cast<std::size_t>(column - 1)]);
  changed();
}

std::string TextScreen::text(int column, int row, int length) const {
  std::string result;
  for (int i = 0; i < length; ++i)
    result.push_back(static_cast<char>(unicodeToCp437(at(column + i, row).ch).value_or('?')));
  return result;
}

std::u32string TextScreen::characters(int column, int row, int length) const {
  std::u32string result;
  for (int i = 0; i < length; ++i) result.push_back(at(column + i, row).ch);
  return result;
}

}  // namespace seitwerk
