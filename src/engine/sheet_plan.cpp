// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_plan.h"

#include <algorithm>
#include <vector>

namespace seitwerk {

std::vector<PlacedPage> PlannedSide::placed(const SheetGeometry& geometry) const {
  const std::vector<PagePlace> places = geometry.places(columns);
  std::vector<PlacedPage> result;
  result.reserve(count);
  // Stops at the shorter of the two lists, so a page without a place in the geometry is left out.
  for (std::size_t k = 0; k < count && k < places.size(); ++k) result.push_back({numbers[k], places[k]});
  return result;
}

bool PlannedSheet::holdsAListedPage(const PageList& pages, std::int16_t lastTextPage) const {
  // A listed number beyond the text names a blank page and must not keep its sheet.
  auto listed = [&](std::int16_t page) { return page <= lastTextPage && pages.holds(page); };
  auto holds = [&](const PlannedSide& side) {
    const std::span<const std::int16_t> numbers = side.pages();
    return std::any_of(numbers.begin(), numbers.end(), listed);
  };
  return holds(front) || (back && holds(*back));
}

void SheetPlan::markPadding(std::int16_t lastTextPage) {
  auto mark = [lastTextPage](PlannedSide& side) {
    const std::span<const std::int16_t> pages = side.pages();
    // With the last text page 5, the side [5 | 6] is not padding but [7 | 8] is. A side without
    // pages counts as padding too.
    side.padding =
        std::all_of(pages.begin(), pages.end(), [lastTextPage](std::int16_t page) { return page > lastTextPage; });
  };
  for (PlannedSheet& sheet : sheets) {
    mark(sheet.front);
    if (sheet.back) mark(*sheet.back);
  }
}

void SheetPlan::keepSheetsHolding(const PageList& pages, std::int16_t lastTextPage) {
  if (pages.empty()) return;  // every sheet
  // A list naming only pages beyond the text removes every sheet, after which twoSided() answers
  // false.
  std::erase_if(sheets, [&](const PlannedSheet& sheet) { return !sheet.holdsAListedPage(pages, lastTextPage); });
}

}  // namespace seitwerk
