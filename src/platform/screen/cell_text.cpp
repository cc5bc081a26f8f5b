// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/cell_text.h"

#include <algorithm>

#include "platform/text/character_columns.h"

namespace seitwerk {

namespace {

// A zero entry is a free slot. Once every slot is taken, a further mark is dropped.
void addMark(Glyph& glyph, char32_t mark) {
  const auto free = std::find(glyph.marks.begin(), glyph.marks.end(), U'\0');
  if (free != glyph.marks.end()) *free = mark;
}

}  // namespace

bool isWide(const Glyph& glyph) { return glyph.ch != kRightHalf && characterColumns(glyph.ch) == 2; }

void appendCharacter(CellText& cells, char32_t character) {
  const int columns = characterColumns(character);
  if (columns == 0) {
    // A mark with no character before it gets a default cell to sit on, so it does take a column
    // here.
    if (cells.empty()) cells.push_back(Glyph{});
    // After a wide character the last cell is its right half. The mark goes one cell further back,
    // because charactersOf() skips right halves together with their marks.
    Glyph& over = cells.back().ch == kRightHalf && cells.size() > 1 ? cells[cells.size() - 2] : cells.back();
    addMark(over, character);
    return;
  }
  cells.push_back(Glyph{character, {}});
  if (columns == 2) cells.push_back(Glyph{kRightHalf, {}});
}

CellText cellText(std::u32string_view characters) {
  CellText cells;
  cells.reserve(characters.size());
  for (const char32_t character : characters) appendCharacter(cells, character);
  return cells;
}

std::u32string charactersOf(std::span<const Glyph> cells) {
  std::u32string characters;
  characters.reserve(cells.size());
  for (const Glyph& glyph : cells) {
    if (glyph.ch == kRightHalf) continue;
    characters.push_back(glyph.ch);
    for (const char32_t mark : glyph.marks)
      if (mark != U'\0') characters.push_back(mark);
  }
  return characters;
}

CellText leadingCells(std::span<const Glyph> cells, std::size_t columns) {
  CellText leading(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(std::min(columns, cells.size())));
  // The cut fell between the halves of a wide character: two columns of "A", wide, right half
  // leave "A" and a default cell, so the width stays two.
  if (!leading.empty() && isWide(leading.back()) && leading.size() < cells.size()) leading.back() = Glyph{};
  return leading;
}

std::size_t cellCount(std::u32string_view characters) { return cellText(characters).size(); }

std::u32string fittedToCells(std::u32string_view characters, std::size_t cells) {
  return charactersOf(leadingCells(cellText(characters), cells));
}

std::u32string cutToCells(std::u32string_view characters, std::size_t cells, char32_t cutMark) {
  if (cells == 0) return {};
  const CellText all = cellText(characters);
  // Text that fits comes back untouched, without the round trip through cells that could lose
  // marks.
  if (all.size() <= cells) return std::u32string(characters);
  // One cell is kept for cutMark, which must be one column wide: six cells cut to four give three
  // and the mark.
  return charactersOf(leadingCells(all, cells - 1)) + cutMark;
}

void putCells(TextScreen& screen, int column, int row, std::span<const Glyph> cells, std::uint8_t attr) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Glyph& glyph = cells[i];
    // Only the run's two ends are checked, so halves inside it must already be paired.
    const bool cut = (i == 0 && glyph.ch == kRightHalf) || (i + 1 == cells.size() && isWide(glyph));
    const Glyph shown = cut ? Glyph{} : glyph;
    screen.put(column + static_cast<int>(i), row, Cell{shown.ch, attr, shown.marks});
  }
}

}  // namespace seitwerk
