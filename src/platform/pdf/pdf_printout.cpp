// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/pdf_printout.h"

namespace seitwerk {

namespace {

// Sets the grid, the page breaks and the row wrapping of a printout. The grid and the breaks both
// take their rows from textLength(), so they agree.
constexpr double kCharactersPerInch = 12;
constexpr double kLinesPerInch = 6;
constexpr double kSideMargin = 18;  // points: a quarter inch

int textLength(PaperSize paper) { return paper == PaperSize::A4 ? 64 : 60; }

}  // namespace

PdfGrid printoutGrid(PaperSize paper) {
  const double width = paperPoints(paper).width - 2 * kSideMargin;
  // Rounded down to whole cells: A4 has 559 points, 93.17 cells, so 93 columns; Letter has 576
  // points and 96.
  const int columns = static_cast<int>(width * kCharactersPerInch / 72);
  return PdfGrid{false, kCharactersPerInch, kLinesPerInch, columns, textLength(paper)};
}

SideReader::Breaks printoutBreaks(PaperSize paper) { return SideReader::Breaks{textLength(paper), true}; }

SideReader::Side wrappedRows(const SideReader::Side& lines, int columns) {
  const auto width = static_cast<std::size_t>(columns);
  SideReader::Side rows;
  rows.reserve(lines.size());
  for (const std::string& line : lines) {
    // Also keeps an empty line as a row; the loop below would drop it.
    if (line.size() <= width) {
      rows.push_back(line);
      continue;
    }
    // At 93 columns, 200 characters give rows of 93, 93 and 14.
    for (std::size_t at = 0; at < line.size(); at += width) rows.push_back(line.substr(at, width));
  }
  return rows;
}

}  // namespace seitwerk
