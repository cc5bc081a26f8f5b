// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The deliveries: how a sheet plan goes to the printer, as the passes of a run. A pass
// is the sides of one job in the order they are printed; between two passes the
// operator puts the printed paper back into the feeder.
// - One-sided sheets: one pass, in the order the output stacks them. A side of padding
//   alone is left out.
// - Two-sided sheets by hand: the plan's first-pass sides, then its second-pass sides.
//   Every side is printed, padding too, so that the stack stays aligned.
// - Two-sided sheets in duplex: one pass, each sheet's front then its back, the sheets
//   in the order the output stacks them. The printer turns the sheet after every side,
//   so only the padding sides at the end of the job are left out.
// Copies: a run of one pass (duplex too) sends its sides once for every copy, copy after copy, in
// the one job; a run by hand of two passes makes one copy.

#include <vector>

#include "engine/sheet_plan.h"

namespace seitwerk {

struct PrintPass {
  std::vector<PlannedSide> sides;
};

// What the output does with the paper.
struct PaperPath {
  // Two-sided sheets are printed on both sides by the printer, in one job.
  bool duplex = false;
  // The order of the sheets in a one-pass run: a face-up stack wants the last first.
  SheetOrder order = SheetOrder::LastSheetFirst;
};

std::vector<PrintPass> deliver(const SheetPlan& plan, const PaperPath& path, int copies = 1);

}  // namespace seitwerk
