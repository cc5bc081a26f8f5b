#include "engine/sheet_delivery.h"

#include <algorithm>

namespace seitwerk {

namespace {

// The plan's sheets in the order given, each sheet's side `side`.
PrintPass sidesOf(const SheetPlan& plan, SheetSide side, SheetOrder order) {
  PrintPass pass;
  auto take = [&](const PlannedSheet& sheet) { pass.sides.push_back(sheet.side(side)); };
  if (order == SheetOrder::FirstSheetFirst)
    for (const PlannedSheet& sheet : plan.sheets) take(sheet);
  else
    std::for_each(plan.sheets.rbegin(), plan.sheets.rend(), take);
  return pass;
}

std::vector<PrintPass> manualTwoPass(const SheetPlan& plan) {
  return {sidesOf(plan, plan.firstPass.side, plan.firstPass.order),
          sidesOf(plan, plan.secondPass.side, plan.secondPass.order)};
}

std::vector<PrintPass> oneSided(const SheetPlan& plan, SheetOrder order) {
  return {sidesOf(plan, SheetSide::Front, order)};
}

}  // namespace

std::vector<PrintPass> deliver(const SheetPlan& plan, const PaperPath& path) {
  if (plan.twoSided()) return manualTwoPass(plan);
  return oneSided(plan, path.oneSidedOrder);
}

}  // namespace seitwerk
