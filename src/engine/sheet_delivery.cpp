// SPDX-License-Identifier: GPL-3.0-or-later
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

// Each sheet must have the side asked for: side() dereferences the optional back without a check.
PrintPass sidesOf(const SheetPlan& plan, SheetSide side, SheetOrder order) {
  PrintPass pass;
  forEachSheet(plan, order, [&](const PlannedSheet& sheet) { pass.sides.push_back(sheet.side(side)); });
  return pass;
}

std::vector<PrintPass> manualTwoPass(const SheetPlan& plan) {
  return {sidesOf(plan, plan.firstPass.side, plan.firstPass.order),
          sidesOf(plan, plan.secondPass.side, plan.secondPass.order)};
}

// Sides are dropped only by their padding flag, so markPadding must have run on the plan before;
// without it every side is printed.
PrintPass oneSided(const SheetPlan& plan, SheetOrder order) {
  PrintPass pass = sidesOf(plan, SheetSide::Front, order);
  std::erase_if(pass.sides, [](const PlannedSide& side) { return side.padding; });
  return pass;
}

// Take sheet 1 full of text and sheet 2 with a padding back. First sheet first gives F1 B1 F2 B2,
// and B2 is dropped. Last sheet first gives F2 B2 F1 B1, and B2 stays, since without it F1 would
// land on the back of sheet 2.
PrintPass duplex(const SheetPlan& plan, SheetOrder order) {
  PrintPass pass;
  forEachSheet(plan, order, [&](const PlannedSheet& sheet) {
    pass.sides.push_back(sheet.front);
    if (sheet.back) pass.sides.push_back(*sheet.back);
  });
  while (!pass.sides.empty() && pass.sides.back().padding) pass.sides.pop_back();
  return pass;
}

// The sides of one copy, then those of the next.
PrintPass copiesOf(const PrintPass& oneCopy, int copies) {
  PrintPass pass;
  for (int copy = 1; copy <= copies; ++copy)
    pass.sides.insert(pass.sides.end(), oneCopy.sides.begin(), oneCopy.sides.end());
  return pass;
}

}  // namespace

// A plan without sheets counts as one-sided and gives one pass with no sides, not an empty list of
// passes.
std::vector<PrintPass> deliver(const SheetPlan& plan, const PaperPath& path, int copies) {
  if (!plan.twoSided()) return {copiesOf(oneSided(plan, path.order), copies)};
  if (path.duplex) return {copiesOf(duplex(plan, path.order), copies)};
  return manualTwoPass(plan);
}

}  // namespace seitwerk
