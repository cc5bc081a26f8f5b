// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A printed page as rows of cells, the form in which the page image hands a side to an
// output and a printout's pages reach one that draws them. A cell holds one character:
// a wide character takes its cell and the next, which holds kWideTail; a combining mark
// joins the cell of the character before it, so that it takes no column of its own.
// The codes U+0080 to U+009F are the page text's own marks and take no cell either. A
// cell's style (text_style.h) is the one its character is printed in. A grid may carry
// frames: thin lines drawn along the edges of a block of its cells, around them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text_style.h"

namespace seitwerk {

struct TextCell {
  // The character of the second cell of a wide one.
  static constexpr char32_t kWideTail = 0x110000;

  char32_t character = U' ';
  // The marks that join the character: 1 + their index in the grid's joined marks; 0
  // for none.
  std::uint32_t joined = 0;
  TextStyle style;

  bool operator==(const TextCell&) const = default;
  // A blank, or the second half of a wide character: nothing a printer's row must reach
  // (an underlined blank shows its line).
  bool blank() const { return (character == U' ' || character == kWideTail) && joined == 0 && !style.underline; }
};

// A block of cells that a frame goes around: its top left cell (from 0) and its size.
struct CellFrame {
  int column;
  int row;
  int columns;
  int rows;
  bool operator==(const CellFrame&) const = default;
};

class CellGrid {
 public:
  CellGrid() = default;
  // width x height blank cells.
  CellGrid(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Every cell blank again, the joined marks and the frames gone.
  void clear();

  // Row r (from 0), its width cells.
  std::span<TextCell> row(int r);
  std::span<const TextCell> row(int r) const;
  // The cells of row r up to the last that is not blank (TextCell::blank).
  std::span<const TextCell> usedCells(int r) const;
  // The marks that join a cell's character; empty for none.
  std::u32string_view joinedMarks(const TextCell& cell) const;

  // Puts the characters into row r from column c on (both from 0), each in its columns
  // (character_columns.h): a wide one that does not fit whole is left out, as is what
  // runs past the row's end; a combining mark joins the cell before it, also at the
  // start (none at the row's first cell). Returns the column after the last character.
  // The cells take the style.
  int put(int c, int r, std::u32string_view characters, const TextStyle& style = {});
  // The marks join the cell at column c of row r (the first of a wide character's two).
  void join(int c, int r, std::u32string_view marks);

  // A frame around the block of cells; drawn by an output that draws the cells.
  void addFrame(const CellFrame& frame) { frames_.push_back(frame); }
  std::span<const CellFrame> frames() const { return frames_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TextCell> cells_;
  std::vector<std::u32string> joined_;
  std::vector<CellFrame> frames_;
};

// The character that stands for a page text's mark (U+0080 to U+009F): none of them
// reaches a cell.
constexpr bool isPageTextMark(char32_t character) { return character >= 0x80 && character <= 0x9F; }

}  // namespace seitwerk
