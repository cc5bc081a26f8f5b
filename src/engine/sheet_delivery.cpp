#include "engine/sheet_delivery.h"

#include <algorithm>

namespace seitwerk {

namespace {

// Each of the plan's sheets in the order given.
template <typename Take>
void forEachSheet(const SheetPlan& plan, SheetOrder order, Take take) {
  if (order == SheetOrder::FirstSheetFirst)
    for (const PlannedSheet& sheet : plan.sheets) take(sheet);
  else
    std::for_each(plan.sheets.rbegin(), plan.sheets.rend(), take);
}

PrintPass sidesOf(const SheetPlan& plan, SheetSide side, SheetOrder order) {
  PrintPass pass;
  forEachSheet(plan, order, [&](const PlannedSheet& sheet) { pass.sides.push_back(sheet.side(side)); });
  return pass;
}

std::vector<PrintPass> manualTwoPass(const SheetPlan& plan) {
  return {sidesOf(plan, plan.firstPass.side, plan.firstPass.order),
          sidesOf(plan, plan.secondPass.side, plan.secondPass.order)};
}

std::vector<PrintPass> oneSided(const SheetPlan& plan, SheetOrder order) {
  PrintPass pass = sidesOf(plan, SheetSide::Front, order);
  std::erase_if(pass.sides, [](const PlannedSide& side) { return side.padding; });
  return {pass};
}

std::vector<PrintPass> duplex(const SheetPlan& plan, SheetOrder order) {
  PrintPass pass;
  forEachSheet(plan, order, [&](const PlannedSheet& sheet) {
    pass.sides.push_back(sheet.front);
    if (sheet.back) pass.sides.push_back(*sheet.back);
  });
  while (!pass.sides.empty() && pass.sides.back().padding) pass.sides.pop_back();
  return {pass};
}

}  // namespace

std::vector<PrintPass> deliver(const SheetPlan& plan, const PaperPath& path) {
  if (!plan.twoSided()) return oneSided(plan, path.order);
  if (path.duplex) return duplex(plan, path.order);
  return manualTwoPass(plan);
}

}  // namespace seitwerk
