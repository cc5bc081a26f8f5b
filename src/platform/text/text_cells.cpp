// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/text_cells.h"

#include <algorithm>

#include "platform/text/character_columns.h"

namespace seitwerk {

CellGrid::CellGrid(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void CellGrid::clear() {
  // The first row blanked cell by cell and copied over the others, which go as blocks of
  // memory: a blank put into every cell was the most of a side's time.
  if (!cells_.empty()) {
    const std::span<TextCell> first = row(0);
    std::fill(first.begin(), first.end(), TextCell{});
    for (int r = 1; r < height_; ++r) std::copy(first.begin(), first.end(), row(r).begin());
  }
  joined_.clear();
  frames_.clear();
}

std::span<TextCell> CellGrid::row(int r) {
  return {cells_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width_),
          static_cast<std::size_t>(width_)};
}

std::span<const TextCell> CellGrid::row(int r) const {
  return {cells_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width_),
          static_cast<std::size_t>(width_)};
}

std::span<const TextCell> CellGrid::usedCells(int r) const {
  const std::span<const TextCell> cells = row(r);
  std::size_t used = cells.size();
  while (used > 0 && cells[used - 1].blank()) --used;
  return cells.first(used);
}

std::u32string_view CellGrid::joinedMarks(const TextCell& cell) const {
  if (cell.joined == 0 || cell.joined > joined_.size()) return {};
  return joined_[cell.joined - 1];
}

void CellGrid::join(int c, int r, std::u32string_view marks) {
  if (marks.empty() || c < 0 || c >= width_ || r < 0 || r >= height_) return;
  // The second cell of a wide character is drawn with its first, and so are its marks.
  if (c > 0 && row(r)[static_cast<std::size_t>(c)].character == TextCell::kWideTail) --c;
  TextCell& cell = row(r)[static_cast<std::size_t>(c)];
  if (cell.joined == 0) {
    joined_.emplace_back();
    cell.joined = static_cast<std::uint32_t>(joined_.size());
  }
  joined_[cell.joined - 1].append(marks);
}

int CellGrid::put(int c, int r, std::u32string_view characters, const TextStyle& style) {
  if (r < 0 || r >= height_) return c;
  const std::span<TextCell> cells = row(r);
  for (const char32_t character : characters) {
    if (isPageTextMark(character)) continue;
    const int columns = characterColumns(character);
    if (columns == 0) {
      join(c - 1, r, std::u32string_view(&character, 1));
      continue;
    }
    if (c >= 0 && c + columns <= width_) {
      const auto at = static_cast<std::size_t>(c);
      cells[at] = TextCell{character, 0, style};
      if (columns == 2) cells[at + 1] = TextCell{TextCell::kWideTail, 0, style};
    }
    c += columns;
  }
  return c;
}

}  // namespace seitwerk
