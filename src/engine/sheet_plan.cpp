// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_plan.h"

#include <vector>

namespace seitwerk {

// Marks the sides that hold nothing but padding and drops the sheets without a listed page. Both
// tests count lastTextPage itself as text, and a listed page after it does not keep its sheet.
bool PlannedSheet::holdsAListedPage(const PageList& pages, std::int16_t lastTextPage) const {
  auto listed = [&](std::int16_t page) { return page <= lastTextPage && pages.holds(page); };
  auto holds = [&](const PlannedSide& side) { return listed(side.left) || listed(side.right); };
  return holds(front) || (back && holds(*back));
}

void SheetPlan::markPadding(std::int16_t lastTextPage) {
  auto mark = [lastTextPage](PlannedSide& side) {
    // With lastTextPage 5, the side [5 | 6] is not padding, while [7 | 8] is.
    side.padding = side.left > lastTextPage && side.right > lastTextPage;
  };
  for (PlannedSheet& sheet : sheets) {
    mark(sheet.front);
    if (sheet.back) mark(*sheet.back);
  }
}

void SheetPlan::keepSheetsHolding(const PageList& pages, std::int16_t lastTextPage) {
  if (pages.empty()) return;  // every sheet
  std::erase_if(sheets, [&](const PlannedSheet& sheet) { return !sheet.holdsAListedPage(pages, lastTextPage); });
}

}  // namespace seitwerk
