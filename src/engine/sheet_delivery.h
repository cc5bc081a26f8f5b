// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The delivery: how a sheet plan goes to the printer, and the one record of what goes
// out. A pass is the sides of one job in the order they are printed; between two passes
// the operator puts the printed paper back into the feeder.
// - One-sided sheets: one pass, in the order the output stacks them. A side of padding
//   alone is left out.
// - Two-sided sheets by hand: the plan's first-pass sides, then its second-pass sides.
//   Every side is printed, padding too, so that the stack stays aligned.
// - Two-sided sheets in duplex: one pass, each sheet's front then its back, the sheets
//   in the order the output stacks them. The printer turns the sheet after every side,
//   so only the padding sides at the end of the job are left out.
// Copies: a run of one pass (duplex too) sends its sides once for every copy, copy after
// copy, in the one job; a run by hand of two passes makes one copy. Every copy begins on
// a front: in duplex, a copy of an odd number of sides ends on a blank back when another
// copy follows it.

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/sheet_plan.h"

namespace seitwerk {

// A side as it goes out: the plan's side, or a blank one (no pages, no headers).
using DeliveredSide = std::optional<PlannedSide>;

struct PrintPass {
  std::vector<DeliveredSide> sides;
};

// What the output does with the paper.
struct PaperPath {
  // Two-sided sheets are printed on both sides by the printer, in one job.
  bool duplex = false;
  // The order of the sheets in a one-pass run: a face-up stack wants the last first.
  SheetOrder order = SheetOrder::LastSheetFirst;
};

struct Delivery {
  std::vector<PrintPass> passes;
  // Where each copy begins among the sides of the first pass, the first copy at 0.
  std::vector<std::size_t> copyStarts;
  // The sheets of one copy that go out, in sheet order.
  std::vector<PlannedSheet> sheets;
  // The printer prints both sides of each sheet, in the one pass.
  bool duplex = false;

  int copies() const { return static_cast<int>(copyStarts.size()); }
};

Delivery deliver(const SheetPlan& plan, const PaperPath& path, int copies = 1);
// The same, the plan's sheets taken over rather than copied.
Delivery deliver(SheetPlan&& plan, const PaperPath& path, int copies = 1);

}  // namespace seitwerk
