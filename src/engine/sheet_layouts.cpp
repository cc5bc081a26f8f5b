// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_layouts.h"

#include <algorithm>
#include <array>

#include "engine/job_request.h"

namespace seitwerk {

namespace {

constexpr std::int16_t page(int number) { return static_cast<std::int16_t>(number); }

SheetPlan plan(std::vector<PlannedSheet> sheets, ManualPass first, ManualPass second) {
  return SheetPlan{std::move(sheets), first, second};
}

// Sheet j carries [2j-1 | 2j] on its one side.
SheetPlan twoUp(std::int16_t n) {
  SheetPlan result;
  result.sheets.reserve(static_cast<std::size_t>(std::max(n / 2, 0)));
  for (int j = 1; 2 * j <= n; ++j)
    result.sheets.push_back({{page(2 * j - 1), page(2 * j), side_columns::WholeFile}, std::nullopt});
  return result;
}

// Sheet j carries [4j-3 | 4j-2] on the front and [4j-1 | 4j] on the back. By hand the
// fronts go from the last sheet to the first, the backs from the first to the last.
SheetPlan fourUp(std::int16_t n) {
  std::vector<PlannedSheet> sheets;
  sheets.reserve(static_cast<std::size_t>(std::max(n / 4, 0)));
  for (int j = 1; 4 * j <= n; ++j)
    sheets.push_back({{page(4 * j - 3), page(4 * j - 2), side_columns::WholeFile},
                      PlannedSide{page(4 * j - 1), page(4 * j), side_columns::WholeFile}});
  return plan(std::move(sheets), {SheetSide::Front, SheetOrder::LastSheetFirst},
              {SheetSide::Back, SheetOrder::FirstSheetFirst});
}

// With h = n div 2, sheet j carries [2j | h+2j] on the front and [h+2j-1 | 2j-1] on the
// back: cut in the middle and stacked, the halves read 1 to n. By hand the fronts go
// from the first sheet to the last, the backs from the last to the first.
SheetPlan booklet(std::int16_t n) {
  const int h = n / 2;
  std::vector<PlannedSheet> sheets;
  sheets.reserve(static_cast<std::size_t>(std::max(h / 2, 0)));
  for (int j = 1; 2 * j <= h; ++j)
    sheets.push_back({{page(2 * j), page(h + 2 * j), side_columns::BookletFirstPass},
                      PlannedSide{page(h + 2 * j - 1), page(2 * j - 1), side_columns::WholeFile}});
  return plan(std::move(sheets), {SheetSide::Front, SheetOrder::FirstSheetFirst},
              {SheetSide::Back, SheetOrder::LastSheetFirst});
}

// Sheet j carries [n-2j+2 | 2j-1] on the front and [2j | n-2j+1] on the back: folded
// once in the middle, sheet 1 outermost, the stack reads 1 to n. The halves and the
// passes are the cut booklet's: the fronts from the first sheet to the last, the backs
// from the last to the first.
SheetPlan folded(std::int16_t n) {
  std::vector<PlannedSheet> sheets;
  sheets.reserve(static_cast<std::size_t>(std::max(n / 4, 0)));
  for (int j = 1; 4 * j <= n; ++j)
    sheets.push_back({{page(n - 2 * j + 2), page(2 * j - 1), side_columns::BookletFirstPass},
                      PlannedSide{page(2 * j), page(n - 2 * j + 1), side_columns::WholeFile}});
  return plan(std::move(sheets), {SheetSide::Front, SheetOrder::FirstSheetFirst},
              {SheetSide::Back, SheetOrder::LastSheetFirst});
}

// A reprint takes only a sheet of the whole-file layout, named by its smallest page;
// the tests are made in int, so that no number near 32767 wraps, and a sheet that
// passes them has all its pages in 1 to n.

// Sheet j's smallest page is 2j-1.
std::optional<SheetPlan> twoUpSheet(std::int16_t n, std::int16_t s) {
  if (s < 1 || s % 2 == 0 || s + 1 > n) return std::nullopt;
  SheetPlan result;
  result.sheets.push_back({{s, page(s + 1), side_columns::SingleSheet}, std::nullopt});
  return result;
}

// Sheet j's smallest page is 4j-3. The reprint prints the back first, then the front.
std::optional<SheetPlan> fourUpSheet(std::int16_t n, std::int16_t s) {
  if (s < 1 || s % 4 != 1 || s + 3 > n) return std::nullopt;
  return plan({{{s, page(s + 1), side_columns::SingleSheet},
                PlannedSide{page(s + 2), page(s + 3), side_columns::SingleSheet}}},
              {SheetSide::Back, SheetOrder::FirstSheetFirst}, {SheetSide::Front, SheetOrder::FirstSheetFirst});
}

// Sheet j's smallest page is 2j-1, in the first half.
std::optional<SheetPlan> bookletSheet(std::int16_t n, std::int16_t s) {
  const int h = n / 2;
  if (s < 1 || s % 2 == 0 || s + 1 > h) return std::nullopt;
  return plan({{{page(s + 1), page(h + s + 1), side_columns::BookletSheetFirstSide},
                PlannedSide{page(h + s), s, side_columns::SingleSheet}}},
              {SheetSide::Front, SheetOrder::FirstSheetFirst}, {SheetSide::Back, SheetOrder::FirstSheetFirst});
}

// Sheet j's smallest page is 2j-1, in the first half. Its halves are the cut booklet's
// reprint's.
std::optional<SheetPlan> foldedSheet(std::int16_t n, std::int16_t s) {
  if (s < 1 || s % 2 == 0 || s + 1 > n / 2) return std::nullopt;
  return plan({{{page(n - s + 1), s, side_columns::BookletSheetFirstSide},
                PlannedSide{page(s + 1), page(n - s), side_columns::SingleSheet}}},
              {SheetSide::Front, SheetOrder::FirstSheetFirst}, {SheetSide::Back, SheetOrder::FirstSheetFirst});
}

constexpr std::array kLayouts = {
    SheetLayout{print_mode::TwoUp, false, 2, twoUp, twoUpSheet},
    SheetLayout{print_mode::FourUp, true, 4, fourUp, fourUpSheet},
    SheetLayout{print_mode::Booklet, true, 0, booklet, bookletSheet},
    SheetLayout{print_mode::Folded, true, 0, folded, foldedSheet},
};

}  // namespace

std::vector<std::int16_t> sheetFirstPages(const SheetLayout& layout, std::int16_t pageCount) {
  std::vector<std::int16_t> firstPages;
  if (pageCount <= 0) return firstPages;
  for (const PlannedSheet& sheet : layout.wholeFile(pageCount).sheets) {
    std::int16_t smallest = std::min(sheet.front.left, sheet.front.right);
    if (sheet.back) smallest = std::min({smallest, sheet.back->left, sheet.back->right});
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
