// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_geometry.h"

#include <algorithm>

namespace seitwerk {

namespace {

// A side of 80-column pages: two blank rows and the header row above the lines, a
// margin of 3 columns on each side of the pair, 17 between its halves.
constexpr int kRowsAbovePage = 3;
constexpr int kPairColumns = 183;
constexpr int kSingleColumns = 86;
constexpr int kStandardColumns = 80;
// A page wider than 80 columns takes up to so many columns of the pair's gap, so that
// two pages of 132 columns fit a landscape side at a legible size.
constexpr int kMostNarrowing = 15;
constexpr int kLeastGap = 2;

int narrowingFor(int widening) { return std::clamp(widening, 0, kMostNarrowing); }

}  // namespace

int SheetGeometry::sideColumns() const {
  const int widening = page.columns - kStandardColumns;
  return pagesASide == 1 ? kSingleColumns + widening : kPairColumns + 2 * widening - narrowingFor(widening);
}

int SheetGeometry::sideRows() const {
  const int band = kRowsAbovePage + page.lines;
  return pagesASide == 4 ? 2 * band : band;
}

std::vector<PagePlace> SheetGeometry::places(const SideColumns& halves) const {
  const int widening = page.columns - kStandardColumns;
  const int band = kRowsAbovePage + page.lines;
  const int gap = halves.right.line - halves.left.line - kStandardColumns;
  const int shift = 2 * widening - std::min(narrowingFor(widening), std::max(gap - kLeastGap, 0));
  std::vector<PagePlace> result;
  const int bands = pagesASide == 4 ? 2 : 1;
  for (int k = 0; k < bands; ++k) {
    const int headerRow = k * band + kRowsAbovePage;
    result.push_back({halves.left.header + widening, halves.left.line, headerRow, headerRow + 1});
    if (pagesASide == 1) break;
    result.push_back({halves.right.header + shift, halves.right.line + shift - widening, headerRow, headerRow + 1});
  }
  return result;
}

SheetGeometry sheetGeometry(const JobRequest& request) {
  SheetGeometry geometry;
  geometry.pagesASide = request.PagesASide;
  geometry.twoSided = request.PrintMode != print_mode::TwoUp;
  geometry.page = {request.LinesPerPage, request.ColumnsPerLine};
  return geometry;
}

}  // namespace seitwerk
