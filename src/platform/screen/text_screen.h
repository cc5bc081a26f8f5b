// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text screen as the program sees it: one character (Unicode) and one attribute
// byte a cell (foreground in the low nibble, background in the high), a cursor and its
// visibility. A cell also holds the combining marks drawn over its character, and a
// wide character (two columns) takes its cell and the next, which holds kRightHalf
// (cell_text.h lays a text out so). Columns and rows count from 1 at the top left; writes outside the screen
// are ignored, reads outside it give a blank on black.
//
// It is the standard 80 x 25 that the menu is laid out on, unless a full-screen window
// (a viewer) spans the display (a terminal's window): then it is as large as the
// display, at least 80 x 24, while that window is open. The display may be a row shorter
// than the standard screen, since only full-screen windows use row 25, and they span.
//
// changed() lets the presenter draw at most once a frame; presentNow() asks for an
// immediate picture (an animation step).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace seitwerk {

// The combining marks over a cell's character, as many as a cell keeps; 0 for none.
using CellMarks = std::array<char32_t, 2>;
// The cell after a wide character's own: its right half. Beyond Unicode, so that no
// text holds it.
inline constexpr char32_t kRightHalf = 0x110000;

struct Cell {
  char32_t ch = U' ';
  std::uint8_t attr = 0x07;
  CellMarks marks{};
  bool operator==(const Cell&) const = default;
};

constexpr std::uint8_t makeAttr(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

struct ScreenSize {
  int columns = 0;
  int rows = 0;
  bool operator==(const ScreenSize&) const = default;
};

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  // The smallest display the program works on: the menu's screens lie in rows 1 to 24.
  static constexpr int kLeastRows = 24;
  using SavedCells = std::vector<Cell>;

  TextScreen();

  int columns() const { return size_.columns; }
  int rows() const { return size_.rows; }
  bool inside(int column, int row) const {
    return column >= 1 && column <= size_.columns && row >= 1 && row <= size_.rows;
  }

  // The presenter tells the size it shows; 80 x 25 until it does. Says whether the
  // screen's own size changed with it (it spans the display).
  bool setDisplaySize(ScreenSize display);
  ScreenSize displaySize() const { return display_; }
  // The last row the operator sees: the screen's own, or that of a shorter display.
  int lastVisibleRow() const;
  // A full-screen window spans the display while it is open; its end gives back the
  // standard screen, with the cells they share kept.
  void spanDisplay(bool span);
  bool spansDisplay() const { return spanning_; }

  Cell at(int column, int row) const;
  void put(int column, int row, Cell cell);
  void setChar(int column, int row, char32_t ch);
  void setAttr(int column, int row, std::uint8_t attr);
  void fill(int left, int top, int right, int bottom, Cell cell);

  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  void setCursor(int column, int row);
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  // A rectangle's cells, row by row, clipped to the screen.
  SavedCells saveRect(int left, int top, int right, int bottom) const;
  void restoreRect(int left, int top, int right, int bottom, const SavedCells& cells);
  // A row's cells, the screen's width of them; a row saved at another width is
  // restored as far as the two agree.
  SavedCells saveRow(int row) const;
  void restoreRow(int row, const SavedCells& cells);

  // For tests and diagnostics: the characters of a row from a column on for a length,
  // as CP437 bytes ('?' for a character that CP437 lacks), or as they are.
  std::string text(int column, int row, int length) const;
  std::string rowText(int row) const { return text(1, row, columns()); }
  std::u32string characters(int column, int row, int length) const;

  void setChangeListener(std::function<void(bool now)> listener) { listener_ = std::move(listener); }
  void changed() const {
    if (listener_) listener_(false);
  }
  void presentNow() const {
    if (listener_) listener_(true);
  }

 private:
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(size_.columns) +
           static_cast<std::size_t>(column - 1);
  }
  ScreenSize wantedSize() const;
  // Changes the size, keeping the cells that both sizes hold; says whether it changed.
  bool resize(ScreenSize size);

  ScreenSize size_{kColumns, kRows};
  ScreenSize display_{kColumns, kRows};
  bool spanning_ = false;
  std::vector<Cell> cells_;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  bool cursorVisible_ = true;
  std::function<void(bool)> listener_;
};

}  // namespace seitwerk
