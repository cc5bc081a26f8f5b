// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_geometry.h"

namespace seitwerk {

namespace {

// A side of 80-column pages: two blank rows and the header row above the lines, a
// margin of 3 columns on each side of the pair, 17 between its halves.
constexpr int kRowsAbovePage = 3;
constexpr int kPairColumns = 183;
constexpr int kSingleColumns = 86;
constexpr int kStandardColumns = 80;

}  // namespace

int SheetGeometry::sideColumns() const {
  const int widening = page.columns - kStandardColumns;
  return pagesASide == 1 ? kSingleColumns + widening : kPairColumns + 2 * widening;
}

int SheetGeometry::sideRows() const {
  const int band = kRowsAbovePage + page.lines;
  return pagesASide == 4 ? 2 * band : band;
}

std::vector<PagePlace> SheetGeometry::places(const SideColumns& halves) const {
  const int widening = page.columns - kStandardColumns;
  const int band = kRowsAbovePage + page.lines;
  std::vector<PagePlace> result;
  const int bands = pagesASide == 4 ? 2 : 1;
  for (int k = 0; k < bands; ++k) {
    const int headerRow = k * band + kRowsAbovePage;
    result.push_back({halves.left.header + widening, halves.left.line, headerRow, headerRow + 1});
    if (pagesASide == 1) break;
    result.push_back({halves.right.header + 2 * widening, halves.right.line + widening, headerRow, headerRow + 1});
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
