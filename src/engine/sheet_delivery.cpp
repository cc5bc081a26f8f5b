// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_delivery.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace seitwerk {

namespace {

// The plan's k-th sheet (its index) in the order given.
std::size_t sheetAt(const SheetPlan& plan, SheetOrder order, std::size_t k) {
  // k must be below the sheet count, or the unsigned subtraction wraps. With 5 sheets and the last
  // first, k = 0 gives index 4 and k = 4 gives index 0.
  return order == SheetOrder::LastSheetFirst ? plan.sheets.size() - 1 - k : k;
}

// Asking for the back needs a back on every sheet, since side() dereferences it unchecked.
PrintPass sidesOf(const SheetPlan& plan, SheetSide side, SheetOrder order) {
  PrintPass pass;
  pass.sides.reserve(plan.sheets.size());
  for (std::size_t k = 0; k < plan.sheets.size(); ++k)
    pass.sides.emplace_back(plan.sheets[sheetAt(plan, order, k)].side(side));
  return pass;
}

Delivery manualTwoPass(SheetPlan&& plan) {
  Delivery delivery;
  delivery.passes.push_back(sidesOf(plan, plan.firstPass.side, plan.firstPass.order));
  delivery.passes.push_back(sidesOf(plan, plan.secondPass.side, plan.secondPass.order));
  // The sheets move out only now, because both passes above copy their sides from them.
  delivery.sheets = std::move(plan.sheets);
  delivery.copyStarts = {0};
  return delivery;
}

// One copy's sides in a single pass, each with the index of its sheet.
struct OneCopy {
  PrintPass pass;
  std::vector<std::uint32_t> sheetOf;

  explicit OneCopy(std::size_t sides) {
    pass.sides.reserve(sides);
    sheetOf.reserve(sides);
  }
  void add(const PlannedSide& side, std::size_t sheet) {
    pass.sides.emplace_back(side);
    sheetOf.push_back(static_cast<std::uint32_t>(sheet));
  }
  // The plan's sheets that carry a side of the copy, in sheet order; the plan gives
  // them up.
  std::vector<PlannedSheet> sheets(SheetPlan& plan) const {
    // In duplex a sheet can appear twice in sheetOf; a flag for each sheet counts it once and
    // restores sheet order whatever the print order was.
    std::vector<bool> carries(plan.sheets.size(), false);
    for (const std::uint32_t sheet : sheetOf) carries[sheet] = true;
    const auto count = static_cast<std::size_t>(std::count(carries.begin(), carries.end(), true));
    // This empties the plan's sheets, so the sides must have been collected before.
    if (count == plan.sheets.size()) return std::move(plan.sheets);
    std::vector<PlannedSheet> carried;
    carried.reserve(count);
    for (std::size_t i = 0; i < carries.size(); ++i)
      if (carries[i]) carried.push_back(plan.sheets[i]);
    return carried;
  }
};

OneCopy oneSided(const SheetPlan& plan, SheetOrder order) {
  OneCopy copy(plan.sheets.size());
  for (std::size_t k = 0; k < plan.sheets.size(); ++k) {
    const std::size_t sheet = sheetAt(plan, order, k);
    if (!plan.sheets[sheet].front.padding) copy.add(plan.sheets[sheet].front, sheet);
  }
  return copy;
}

OneCopy duplex(const SheetPlan& plan, SheetOrder order) {
  OneCopy copy(2 * plan.sheets.size());
  for (std::size_t k = 0; k < plan.sheets.size(); ++k) {
    const std::size_t sheet = sheetAt(plan, order, k);
    copy.add(plan.sheets[sheet].front, sheet);
    if (plan.sheets[sheet].back) copy.add(*plan.sheets[sheet].back, sheet);
  }
  // Stops at the first side that carries text. With two pages a side, 6 text pages and 8 in all,
  // first-sheet order drops the side [7 | 8]; last-sheet order ends on [3 | 4] and drops nothing.
  // sheetOf shrinks in step, so a sheet left without sides is not delivered.
  while (!copy.pass.sides.empty() && copy.pass.sides.back()->padding) {
    copy.pass.sides.pop_back();
    copy.sheetOf.pop_back();
  }
  return copy;
}

// The sides of one copy, then those of the next; where a copy would begin on a back, a
// blank side ends the copy before it.
void addCopies(Delivery& delivery, PrintPass&& oneCopy, int copies, bool startsOnFront) {
  if (copies == 1) {
    delivery.copyStarts = {0};
    delivery.passes.push_back(std::move(oneCopy));
    return;
  }
  PrintPass pass;
  pass.sides.reserve(static_cast<std::size_t>(copies) * (oneCopy.sides.size() + 1));
  for (int copy = 1; copy <= copies; ++copy) {
    // Tested before a copy is added, so the last copy gets no blank after it. Two copies of 3
    // sides start at 0 and 4, with the blank at index 3 and 7 sides in all.
    if (startsOnFront && pass.sides.size() % 2 == 1) pass.sides.emplace_back(std::nullopt);
    delivery.copyStarts.push_back(pass.sides.size());
    pass.sides.insert(pass.sides.end(), oneCopy.sides.begin(), oneCopy.sides.end());
  }
  delivery.passes.push_back(std::move(pass));
}

}  // namespace

Delivery deliver(const SheetPlan& plan, const PaperPath& path, int copies) {
  return deliver(SheetPlan(plan), path, copies);
}

Delivery deliver(SheetPlan&& plan, const PaperPath& path, int copies) {
  // The copy count is not passed on here: two passes by hand make one copy.
  if (plan.twoSided() && !path.duplex) return manualTwoPass(std::move(plan));
  // Kept in a variable because twoSided() looks at the sheets, which oneCopy.sheets(plan) below
  // may move away; asked afterwards, it could answer false for a duplex job.
  const bool bothSides = plan.twoSided();
  OneCopy oneCopy = bothSides ? duplex(plan, path.order) : oneSided(plan, path.order);
  Delivery delivery;
  delivery.sheets = oneCopy.sheets(plan);
  delivery.duplex = bothSides;
  // A count below 1 still prints one copy.
  addCopies(delivery, std::move(oneCopy.pass), std::max(copies, 1), bothSides);
  return delivery;
}

}  // namespace seitwerk
