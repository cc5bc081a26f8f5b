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

PrintPass sidesOf(const SheetPlan& plan, SheetSide side, SheetOrder order) {
  PrintPass pass;
  forEachSheet(plan, order, [&](const PlannedSheet& sheet) { pass.sides.emplace_back(sheet.side(side)); });
  return pass;
}

Delivery manualTwoPass(const SheetPlan& plan) {
  Delivery delivery;
  delivery.passes = {sidesOf(plan, plan.firstPass.side, plan.firstPass.order),
                     sidesOf(plan, plan.secondPass.side, plan.secondPass.order)};
  delivery.sheets = plan.sheets;
  return delivery;
}

// The sheets in sheet order that carry a side of the pass.
std::vector<PlannedSheet> sheetsCarrying(const SheetPlan& plan, const PrintPass& pass) {
  std::vector<PlannedSheet> sheets;
  for (const PlannedSheet& sheet : plan.sheets)
    if (std::any_of(pass.sides.begin(), pass.sides.end(), [&](const DeliveredSide& side) {
          return side == sheet.front || (sheet.back && side == *sheet.back);
        }))
      sheets.push_back(sheet);
  return sheets;
}

PrintPass oneSided(const SheetPlan& plan, SheetOrder order) {
  PrintPass pass = sidesOf(plan, SheetSide::Front, order);
  std::erase_if(pass.sides, [](const DeliveredSide& side) { return side->padding; });
  return pass;
}

PrintPass duplex(const SheetPlan& plan, SheetOrder order) {
  PrintPass pass;
  forEachSheet(plan, order, [&](const PlannedSheet& sheet) {
    pass.sides.emplace_back(sheet.front);
    if (sheet.back) pass.sides.emplace_back(*sheet.back);
  });
  while (!pass.sides.empty() && pass.sides.back()->padding) pass.sides.pop_back();
  return pass;
}

// The sides of one copy, then those of the next; where a copy would begin on a back, a
// blank side ends the copy before it.
void addCopies(Delivery& delivery, const PrintPass& oneCopy, int copies, bool startsOnFront) {
  PrintPass pass;
  for (int copy = 1; copy <= copies; ++copy) {
    if (startsOnFront && pass.sides.size() % 2 == 1) pass.sides.emplace_back(std::nullopt);
    delivery.copyStarts.push_back(pass.sides.size());
    pass.sides.insert(pass.sides.end(), oneCopy.sides.begin(), oneCopy.sides.end());
  }
  delivery.passes = {pass};
}

}  // namespace

Delivery deliver(const SheetPlan& plan, const PaperPath& path, int copies) {
  if (plan.twoSided() && !path.duplex) {
    Delivery delivery = manualTwoPass(plan);
    delivery.copyStarts = {0};
    return delivery;
  }
  const bool bothSides = plan.twoSided();
  const PrintPass oneCopy = bothSides ? duplex(plan, path.order) : oneSided(plan, path.order);
  Delivery delivery;
  delivery.sheets = sheetsCarrying(plan, oneCopy);
  delivery.duplex = bothSides;
  addCopies(delivery, oneCopy, std::max(copies, 1), bothSides);
  return delivery;
}

}  // namespace seitwerk
