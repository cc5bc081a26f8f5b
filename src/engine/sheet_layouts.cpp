// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_layouts.h"

#include <array>

#include "engine/job_settings.h"

namespace seitwerk {

namespace {

// Signed 16-bit arithmetic, wrapping like the job's counters.
constexpr std::int16_t add16(std::int16_t a, int b) { return static_cast<std::int16_t>(a + b); }
constexpr std::int16_t page(int number) { return static_cast<std::int16_t>(number); }

SheetPlan plan(std::vector<PlannedSheet> sheets, ManualPass first, ManualPass second) {
  return SheetPlan{std::move(sheets), first, second};
}

// Sheet j carries [2j-1 | 2j] on its one side.
SheetPlan twoUp(std::int16_t n) {
  SheetPlan result;
  for (int j = 1; 2 * j <= n; ++j)
    result.sheets.push_back({{page(2 * j - 1), page(2 * j), side_columns::WholeFile}, std::nullopt});
  return result;
}

// Sheet j carries [4j-3 | 4j-2] on the front and [4j-1 | 4j] on the back. By hand the
// fronts go from the last sheet to the first, the backs from the first to the last.
SheetPlan fourUp(std::int16_t n) {
  std::vector<PlannedSheet> sheets;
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
  for (int j = 1; 4 * j <= n; ++j)
    sheets.push_back({{page(n - 2 * j + 2), page(2 * j - 1), side_columns::BookletFirstPass},
                      PlannedSide{page(2 * j), page(n - 2 * j + 1), side_columns::WholeFile}});
  return plan(std::move(sheets), {SheetSide::Front, SheetOrder::FirstSheetFirst},
              {SheetSide::Back, SheetOrder::LastSheetFirst});
}

std::optional<SheetPlan> twoUpSheet(std::int16_t n, std::int16_t s) {
  if (add16(n, -1) < s) return std::nullopt;
  SheetPlan result;
  result.sheets.push_back({{s, add16(s, 1), side_columns::SingleSheet}, std::nullopt});
  return result;
}

// The reprint prints the back first, then the front.
std::optional<SheetPlan> fourUpSheet(std::int16_t n, std::int16_t s) {
  if (add16(s, 3) > n) return std::nullopt;
  return plan({{{s, add16(s, 1), side_columns::SingleSheet},
                PlannedSide{add16(s, 2), add16(s, 3), side_columns::SingleSheet}}},
              {SheetSide::Back, SheetOrder::FirstSheetFirst}, {SheetSide::Front, SheetOrder::FirstSheetFirst});
}

std::optional<SheetPlan> bookletSheet(std::int16_t n, std::int16_t s) {
  const std::int16_t h = static_cast<std::int16_t>(n / 2);
  if (add16(add16(s, h), 1) > n) return std::nullopt;
  return plan({{{add16(s, 1), add16(add16(h, s), 1), side_columns::BookletSheetFirstSide},
                PlannedSide{add16(h, s), s, side_columns::SingleSheet}}},
              {SheetSide::Front, SheetOrder::FirstSheetFirst}, {SheetSide::Back, SheetOrder::FirstSheetFirst});
}

// Only a sheet of the whole-file layout is taken: its smallest page is odd and in the
// first half. Its halves are the cut booklet's reprint's.
std::optional<SheetPlan> foldedSheet(std::int16_t n, std::int16_t s) {
  if (s < 1 || s % 2 == 0 || s > n / 2 - 1) return std::nullopt;
  return plan({{{page(n - s + 1), s, side_columns::BookletSheetFirstSide},
                PlannedSide{page(s + 1), page(n - s), side_columns::SingleSheet}}},
              {SheetSide::Front, SheetOrder::FirstSheetFirst}, {SheetSide::Back, SheetOrder::FirstSheetFirst});
}

constexpr std::array kLayouts = {
    SheetLayout{print_mode::TwoUp, false, twoUp, twoUpSheet},
    SheetLayout{print_mode::FourUp, true, fourUp, fourUpSheet},
    SheetLayout{print_mode::Booklet, true, booklet, bookletSheet},
    SheetLayout{print_mode::Folded, true, folded, foldedSheet},
};

}  // namespace

const SheetLayout* sheetLayout(char printMode) {
  for (const SheetLayout& layout : kLayouts)
    if (layout.printMode == printMode) return &layout;
  return nullptr;
}

}  // namespace seitwerk
