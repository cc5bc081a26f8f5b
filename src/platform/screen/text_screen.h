// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 80 x 25 text screen as the program sees it: one CP437 byte and one attribute
// byte a cell (foreground in the low nibble, background in the high), a cursor and
// its visibility. Columns and rows count from 1 at the top left; writes outside the
// screen are ignored, reads outside it give a blank on black.
//
// The terminal presents this screen on the tty. Operations that change it call
// changed(), which lets the presenter draw at most once a frame; presentNow() asks
// for an immediate picture (an animation step).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace seitwerk {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

constexpr std::uint8_t makeAttr(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

class TextScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  using RowBytes = std::array<std::uint8_t, 2 * kColumns>;

  TextScreen();

  static bool inside(int column, int row) { return column >= 1 && column <= kColumns && row >= 1 && row <= kRows; }

  Cell at(int column, int row) const;
  void put(int column, int row, Cell cell);
  void setChar(int column, int row, std::uint8_t ch);
  void setAttr(int column, int row, std::uint8_t attr);
  void fill(int left, int top, int right, int bottom, Cell cell);

  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  void setCursor(int column, int row);
  bool cursorVisible() const { return cursorVisible_; }
  void setCursorVisible(bool visible) { cursorVisible_ = visible; }

  // A rectangle as raw bytes, row by row, two bytes a cell (character, attribute),
  // clipped to the screen.
  std::vector<std::uint8_t> saveRect(int left, int top, int right, int bottom) const;
  void restoreRect(int left, int top, int right, int bottom, const std::vector<std::uint8_t>& bytes);
  RowBytes saveRow(int row) const;
  void restoreRow(int row, const RowBytes& bytes);

  // For tests and diagnostics: the characters of a row (CP437 bytes), from a column
  // on for a length.
  std::string text(int column, int row, int length) const;
  std::string rowText(int row) const { return text(1, row, kColumns); }

  void setChangeListener(std::function<void(bool now)> listener) { listener_ = std::move(listener); }
  void changed() const {
    if (listener_) listener_(false);
  }
  void presentNow() const {
    if (listener_) listener_(true);
  }

 private:
  static int index(int column, int row) { return (row - 1) * kColumns + (column - 1); }

  std::array<Cell, kColumns * kRows> cells_{};
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  bool cursorVisible_ = true;
  std::function<void(bool)> listener_;
};

}  // namespace seitwerk
