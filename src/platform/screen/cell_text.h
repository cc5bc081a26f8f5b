// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text laid out in the text screen's cells, a glyph a cell: a character a cell, a wide
// character (two columns: character_columns.h) in its cell and the right half after it,
// a combining mark over the character before it. Widths, cuts and cursor columns are
// counted in these cells.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/text_screen.h"

namespace seitwerk {

// What a cell shows but its colour.
struct Glyph {
  char32_t ch = U' ';
  CellMarks marks{};
  bool operator==(const Glyph&) const = default;
};
using CellText = std::vector<Glyph>;

// Lays out one more character: a wide one as its glyph and kRightHalf; a mark (a
// character of no columns) over the glyph before it, a wide one's where that is its
// right half, or over a blank of its own at the start, and left out where the glyph
// has as many marks as a cell keeps; any other character as one glyph.
void appendCharacter(CellText& cells, char32_t character);
CellText cellText(std::u32string_view characters);

// The characters again, each with its marks after it.
std::u32string charactersOf(std::span<const Glyph> cells);

// Whether the glyph is the left half of a wide character.
bool isWide(const Glyph& glyph);

// The first `columns` cells, a wide character that they would cut in two as a blank.
CellText leadingCells(std::span<const Glyph> cells, std::size_t columns);

// The cells the characters take.
std::size_t cellCount(std::u32string_view characters);
// The characters that fit into `cells` cells, a wide character that they would cut in
// two as a blank.
std::u32string fittedToCells(std::u32string_view characters, std::size_t cells);
// The characters in at most `cells` cells: a longer text ends in the cut mark, in its
// last cell.
std::u32string cutToCells(std::u32string_view characters, std::size_t cells, char32_t cutMark);

// Puts the cells on a row from a column on, in one attribute; a wide character cut by
// either end of them (its right half first, or its left half last) shows as a blank.
void putCells(TextScreen& screen, int column, int row, std::span<const Glyph> cells, std::uint8_t attr);

}  // namespace seitwerk
