#pragma once
// The deliveries: how a sheet plan goes to the printer, as the passes of a run. A pass
// is the sides of one job in the order they are printed; between two passes the
// operator puts the printed paper back into the feeder.
// - One-sided sheets: one pass, in the order the output stacks them.
// - Two-sided sheets by hand: the plan's first-pass sides, then its second-pass sides.

#include <vector>

#include "engine/sheet_plan.h"

namespace seitwerk {

struct PrintPass {
  std::vector<PlannedSide> sides;
};

// What the output does with the paper.
struct PaperPath {
  // The order of the sheets of a one-pass run: a face-up stack wants the last first.
  SheetOrder oneSidedOrder = SheetOrder::LastSheetFirst;
};

std::vector<PrintPass> deliver(const SheetPlan& plan, const PaperPath& path);

}  // namespace seitwerk
