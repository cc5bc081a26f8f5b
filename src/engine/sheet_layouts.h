// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sheet layouts of the print modes: which pages each sheet of a whole-file job
// carries, on which side and halves, and the one sheet that a reprint takes by its
// smallest page number. A reprint's pages, and its test whether the sheet exists, are
// counted from the sheet number in signed 16 bits, wrapping like the job's counters.

#include <cstdint>
#include <optional>

#include "engine/sheet_plan.h"

namespace seitwerk {

struct SheetLayout {
  char printMode;
  bool twoSided;  // its sheets have a front and a back
  // The sheets of pages 1 to n, n a positive multiple of 4 as the formatter leaves it.
  SheetPlan (*wholeFile)(std::int16_t pageCount);
  // The sheet whose smallest page is `sheet`, in the reprint's columns; none when the
  // job lacks one of its pages.
  std::optional<SheetPlan> (*oneSheet)(std::int16_t pageCount, std::int16_t sheet);
};

// The layout of a print mode; null for a mode without one.
const SheetLayout* sheetLayout(char printMode);

}  // namespace seitwerk
