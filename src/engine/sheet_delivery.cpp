// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_delivery.h"

#include <algorithm>

namespace seitwerk {

namespace {

// The plan's sheets (their indices) in the order given.
std::vector<std::size_t> sheetsInOrder(const SheetPlan& plan, SheetOrder order) {
  std::vector<std::size_t> sheets(plan.sheets.size());
  for (std::size_t i = 0; i < sheets.size(); ++i) sheets[i] = i;
  if (order == SheetOrder::LastSheetFirst) std::reverse(sheets.begin(), sheets.end());
  return sheets;
}

PrintPass sidesOf(const SheetPlan& plan, SheetSide side, SheetOrder order) {
  PrintPass pass;
  for (const std::size_t sheet : sheetsInOrder(plan, order)) pass.sides.emplace_back(plan.sheets[sheet].side(side));
  return pass;
}

Delivery manualTwoPass(const SheetPlan& plan) {
  Delivery delivery;
  delivery.passes = {sidesOf(plan, plan.firstPass.side, plan.firstPass.order),
                     sidesOf(plan, plan.secondPass.side, plan.secondPass.order)};
  delivery.sheets = plan.sheets;
  delivery.copyStarts = {0};
  return delivery;
}

// One copy's sides in a single pass, each with the index of its sheet.
struct OneCopy {
  PrintPass pass;
  std::vector<std::size_t> sheetOf;

  void add(const PlannedSide& side, std::size_t sheet) {
    pass.sides.emplace_back(side);
    sheetOf.push_back(sheet);
  }
  // The plan's sheets that carry a side of the copy, in sheet order.
  std::vector<PlannedSheet> sheets(const SheetPlan& plan) const {
    std::vector<bool> carries(plan.sheets.size(), false);
    for (const std::size_t sheet : sheetOf) carries[sheet] = true;
    std::vector<PlannedSheet> carried;
    for (std::size_t i = 0; i < carries.size(); ++i)
      if (carries[i]) carried.push_back(plan.sheets[i]);
    return carried;
  }
};

OneCopy oneSided(const SheetPlan& plan, SheetOrder order) {
  OneCopy copy;
  for (const std::size_t sheet : sheetsInOrder(plan, order))
    if (!plan.sheets[sheet].front.padding) copy.add(plan.sheets[sheet].front, sheet);
  return copy;
}

OneCopy duplex(const SheetPlan& plan, SheetOrder order) {
  OneCopy copy;
  for (const std::size_t sheet : sheetsInOrder(plan, order)) {
    copy.add(plan.sheets[sheet].front, sheet);
    if (plan.sheets[sheet].back) copy.add(*plan.sheets[sheet].back, sheet);
  }
  while (!copy.pass.sides.empty() && copy.pass.sides.back()->padding) {
    copy.pass.sides.pop_back();
    copy.sheetOf.pop_back();
  }
  return copy;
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
  if (plan.twoSided() && !path.duplex) return manualTwoPass(plan);
  const bool bothSides = plan.twoSided();
  const OneCopy oneCopy = bothSides ? duplex(plan, path.order) : oneSided(plan, path.order);
  Delivery delivery;
  delivery.sheets = oneCopy.sheets(plan);
  delivery.duplex = bothSides;
  addCopies(delivery, oneCopy.pass, std::max(copies, 1), bothSides);
  return delivery;
}

}  // namespace seitwerk
