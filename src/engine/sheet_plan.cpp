#include "engine/sheet_plan.h"

#include <vector>

namespace seitwerk {

bool PlannedSheet::holdsAPageOf(const PageList& pages) const {
  auto holds = [&pages](const PlannedSide& side) { return pages.holds(side.left) || pages.holds(side.right); };
  return holds(front) || (back && holds(*back));
}

void SheetPlan::markPadding(std::int16_t lastTextPage) {
  auto mark = [lastTextPage](PlannedSide& side) {
    side.padding = side.left > lastTextPage && side.right > lastTextPage;
  };
  for (PlannedSheet& sheet : sheets) {
    mark(sheet.front);
    if (sheet.back) mark(*sheet.back);
  }
}

void SheetPlan::keepSheetsHolding(const PageList& pages) {
  std::erase_if(sheets, [&pages](const PlannedSheet& sheet) { return !sheet.holdsAPageOf(pages); });
}

}  // namespace seitwerk
