#include "engine/sheet_plan.h"

namespace seitwerk {

void SheetPlan::markPadding(std::int16_t lastTextPage) {
  auto mark = [lastTextPage](PlannedSide& side) {
    side.padding = side.left > lastTextPage && side.right > lastTextPage;
  };
  for (PlannedSheet& sheet : sheets) {
    mark(sheet.front);
    if (sheet.back) mark(*sheet.back);
  }
}

}  // namespace seitwerk
