// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_layouts.h"

#include <algorithm>
#include <array>

#include "engine/job_request.h"

namespace seitwerk {

namespace {

constexpr std::int16_t page(int number) { return static_cast<std::int16_t>(number); }

SheetPlan plan(const SheetGeometry& geometry, std::vector<PlannedSheet> sheets, ManualPass first,
               ManualPass second) {
  return SheetPlan{geometry, std::move(sheets), first, second};
}

// The pages, in reading order, on a side with these halves.
PlannedSide sideOf(const SideColumns& halves, std::initializer_list<int> numbers) {
  PlannedSide side;
  side.columns = halves;
  for (const int number : numbers) side.numbers[side.count++] = page(number);
  return side;
}

// The side of the geometry's pages a side from `first` on.
PlannedSide pagesFrom(const SheetGeometry& geometry, const SideColumns& halves, int first) {
  PlannedSide side;
  side.columns = halves;
  for (int k = 0; k < geometry.pagesASide; ++k) side.numbers[side.count++] = page(first + k);
  return side;
}

// With k pages a side, sheet j carries pages k(j-1)+1 to kj on its one side: [2j-1 | 2j]
// with two.
SheetPlan twoUp(const SheetGeometry& geometry, std::int16_t n) {
  const int k = geometry.pagesASide;
  SheetPlan result{geometry, {}};
  result.sheets.reserve(static_cast<std::size_t>(std::max(n / k, 0)));
  for (int j = 1; k * j <= n; ++j)
    result.sheets.push_back({pagesFrom(geometry, side_columns::WholeFile, k * (j - 1) + 1), std::nullopt});
  return result;
}

// With k pages a side, sheet j carries the first k of its 2k pages on the front and the
// others on the back: [4j-3 | 4j-2] and [4j-1 | 4j] with two. By hand the fronts go from
// the last sheet to the first, the backs from the first to the last.
SheetPlan fourUp(const SheetGeometry& geometry, std::int16_t n) {
  const int k = geometry.pagesASide;
  std::vector<PlannedSheet> sheets;
  sheets.reserve(static_cast<std::size_t>(std::max(n / (2 * k), 0)));
  for (int j = 1; 2 * k * j <= n; ++j) {
    const int first = 2 * k * (j - 1) + 1;
    sheets.push_back({pagesFrom(geometry, side_columns::WholeFile, first),
                      pagesFrom(geometry, side_columns::WholeFile, first + k)});
  }
  return plan(geometry, std::move(sheets), {SheetSide::Front, SheetOrder::LastSheetFirst},
              {SheetSide::Back, SheetOrder::FirstSheetFirst});
}

// The booklets pair their pages on sides of two.
// With h = n div 2, sheet j carries [2j | h+2j] on the front and [h+2j-1 | 2j-1] on the
// back: cut in the middle and stacked, the halves read 1 to n. By hand the fronts go
// from the first sheet to the last, the backs from the last to the first.
SheetPlan booklet(const SheetGeometry& geometry, std::int16_t n) {
  const int h = n / 2;
  std::vector<PlannedSheet> sheets;
  sheets.reserve(static_cast<std::size_t>(std::max(h / 2, 0)));
  for (int j = 1; 2 * j <= h; ++j)
    sheets.push_back({sideOf(side_columns::BookletFirstPass, {2 * j, h + 2 * j}),
                      sideOf(side_columns::WholeFile, {h + 2 * j - 1, 2 * j - 1})});
  return plan(geometry, std::move(sheets), {SheetSide::Front, SheetOrder::FirstSheetFirst},
              {SheetSide::Back, SheetOrder::LastSheetFirst});
}

// Sheet j carries [n-2j+2 | 2j-1] on the front and [2j | n-2j+1] on the back: folded
// once in the middle, sheet 1 outermost, the stack reads 1 to n. The halves and the
// passes are the cut booklet's: the fronts from the first sheet to the last, the backs
// from the last to the first.
SheetPlan folded(const SheetGeometry& geometry, std::int16_t n) {
  std::vector<PlannedSheet> sheets;
  sheets.reserve(static_cast<std::size_t>(std::max(n / 4, 0)));
  for (int j = 1; 4 * j <= n; ++j)
    sheets.push_back({sideOf(side_columns::BookletFirstPass, {n - 2 * j + 2, 2 * j - 1}),
                      sideOf(side_columns::WholeFile, {2 * j, n - 2 * j + 1})});
  return plan(geometry, std::move(sheets), {SheetSide::Front, SheetOrder::FirstSheetFirst},
              {SheetSide::Back, SheetOrder::LastSheetFirst});
}

// A reprint takes only a sheet of the whole-file layout, named by its smallest page;
// the tests are made in int, so that no number near 32767 wraps, and a sheet that
// passes them has all its pages in 1 to n.

// With k pages a side, sheet j's smallest page is k(j-1)+1.
std::optional<SheetPlan> twoUpSheet(const SheetGeometry& geometry, std::int16_t n, std::int16_t s) {
  const int k = geometry.pagesASide;
  if (s < 1 || (s - 1) % k != 0 || s + k - 1 > n) return std::nullopt;
  SheetPlan result{geometry, {}};
  result.sheets.push_back({pagesFrom(geometry, side_columns::SingleSheet, s), std::nullopt});
  return result;
}

// With k pages a side, sheet j's smallest page is 2k(j-1)+1. The reprint prints the
// back first, then the front.
std::optional<SheetPlan> fourUpSheet(const SheetGeometry& geometry, std::int16_t n, std::int16_t s) {
  const int k = geometry.pagesASide;
  if (s < 1 || (s - 1) % (2 * k) != 0 || s + 2 * k - 1 > n) return std::nullopt;
  return plan(geometry,
              {{pagesFrom(geometry, side_columns::SingleSheet, s),
                pagesFrom(geometry, side_columns::SingleSheet, s + k)}},
              {SheetSide::Back, SheetOrder::FirstSheetFirst}, {SheetSide::Front, SheetOrder::FirstSheetFirst});
}

// Sheet j's smallest page is 2j-1, in the first half.
std::optional<SheetPlan> bookletSheet(const SheetGeometry& geometry, std::int16_t n, std::int16_t s) {
  const int h = n / 2;
  if (s < 1 || s % 2 == 0 || s + 1 > h) return std::nullopt;
  return plan(geometry,
              {{sideOf(side_columns::BookletSheetFirstSide, {s + 1, h + s + 1}),
                sideOf(side_columns::SingleSheet, {h + s, s})}},
              {SheetSide::Front, SheetOrder::FirstSheetFirst}, {SheetSide::Back, SheetOrder::FirstSheetFirst});
}

// Sheet j's smallest page is 2j-1, in the first half. Its halves are the cut booklet's
// reprint's.
std::optional<SheetPlan> foldedSheet(const SheetGeometry& geometry, std::int16_t n, std::int16_t s) {
  if (s < 1 || s % 2 == 0 || s + 1 > n / 2) return std::nullopt;
  return plan(geometry,
              {{sideOf(side_columns::BookletSheetFirstSide, {n - s + 1, s}),
                sideOf(side_columns::SingleSheet, {s + 1, n - s})}},
              {SheetSide::Front, SheetOrder::FirstSheetFirst}, {SheetSide::Back, SheetOrder::FirstSheetFirst});
}

constexpr std::array kLayouts = {
    SheetLayout{print_mode::TwoUp, false, 2, twoUp, twoUpSheet},
    SheetLayout{print_mode::FourUp, true, 4, fourUp, fourUpSheet},
    SheetLayout{print_mode::Booklet, true, 0, booklet, bookletSheet},
    SheetLayout{print_mode::Folded, true, 0, folded, foldedSheet},
};

}  // namespace

std::vector<std::int16_t> sheetFirstPages(const SheetLayout& layout, const SheetGeometry& geometry,
                                          std::int16_t pageCount) {
  std::vector<std::int16_t> firstPages;
  if (pageCount <= 0) return firstPages;
  for (const PlannedSheet& sheet : layout.wholeFile(geometry, pageCount).sheets) {
    std::int16_t smallest = pageCount;
    for (const std::int16_t page : sheet.front.pages()) smallest = std::min(smallest, page);
    if (sheet.back)
      for (const std::int16_t page : sheet.back->pages()) smallest = std::min(smallest, page);
    firstPages.push_back(smallest);
  }
  std::sort(firstPages.begin(), firstPages.end());
  return firstPages;
}

const SheetLayout* sheetLayout(char printMode) {
  for (const SheetLayout& layout : kLayouts)
    if (layout.printMode == printMode) return &layout;
  return nullptr;
}

}  // namespace seitwerk
