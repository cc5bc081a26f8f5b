// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/pdf_printout.h"

#include <algorithm>

#include "platform/text/character_columns.h"

namespace seitwerk {

namespace {

// Cuts a printout's lines into sheets by count, then wraps each sheet to the grid's columns. Sheet
// length and grid rows both come from textLength(), so a full sheet without long lines fits
// exactly. Wrapping comes second and can add rows beyond the grid, which PdfSides then sets
// smaller.
constexpr double kCharactersPerInch = 12;
constexpr double kLinesPerInch = 6;
constexpr double kSideMargin = 18;  // points: a quarter inch

int textLength(PaperSize paper) { return paper == PaperSize::A4 ? 64 : 60; }

// The line cut where its next character would pass the columns; a mark stays with the
// character it joins.
std::vector<std::u32string> rowsOf(const std::u32string& line, int columns) {
  // Begins with one row, so that an empty line still takes up a row.
  std::vector<std::u32string> rows(1);
  int used = 0;
  for (const char32_t character : line) {
    const int width = isPageTextMark(character) ? 0 : characterColumns(character);
    // With 10 columns and 9 used, a two-column character moves down; used > 0 prevents an empty
    // row before a character wider than the columns.
    if (width > 0 && used + width > columns && used > 0) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(character);
    used += width;
  }
  return rows;
}

}  // namespace

PdfGrid printoutGrid(PaperSize paper) {
  const double width = paperPoints(paper).width - 2 * kSideMargin;
  // A width of 612 points leaves 576, so 96 columns; a fraction is cut off.
  const int columns = static_cast<int>(width * kCharactersPerInch / 72);
  return PdfGrid{false, kCharactersPerInch, kLinesPerInch, columns, textLength(paper)};
}

std::vector<std::vector<std::u32string>> printoutSheets(const std::vector<std::u32string>& lines, PaperSize paper) {
  const auto length = static_cast<std::size_t>(textLength(paper));
  std::vector<std::vector<std::u32string>> sheets;
  // On A4, 130 lines give sheets of 64, 64 and 2; no lines give no sheet.
  for (std::size_t first = 0; first < lines.size(); first += length)
    sheets.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(first),
                        lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), first + length)));
  return sheets;
}

CellGrid wrappedRows(const std::vector<std::u32string>& lines, int columns) {
  std::vector<std::u32string> rows;
  rows.reserve(lines.size());
  for (const std::u32string& line : lines)
    for (std::u32string& row : rowsOf(line, columns)) rows.push_back(std::move(row));
  CellGrid grid(columns, static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r) grid.put(0, static_cast<int>(r), rows[r]);
  return grid;
}

}  // namespace seitwerk
