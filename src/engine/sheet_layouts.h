// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sheet layouts of the print modes: which pages each sheet of a whole-file job
// carries, on which side and in which place (as the geometry has them: the two-up and
// four-up modes put k pages on each side, the booklets pair theirs on sides of two),
// and the one sheet that a reprint takes by its smallest page number. A reprint takes only a sheet of the whole-file layout: any
// other number, a page of no sheet or one that is not its smallest, has no sheet.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/sheet_plan.h"

namespace seitwerk {

struct SheetLayout {
  char printMode;
  bool twoSided;  // its sheets have a front and a back
  // How many pages a sheet carries when they follow one another from its smallest, the
  // same for any page count (2, 4 with two pages a side; the geometry's pages a sheet);
  // 0 when the job's count places them (the booklets).
  std::int16_t consecutivePages;
  // The sheets of pages 1 to n in the geometry, n a positive multiple of the geometry's
  // page multiple as the formatter leaves it.
  SheetPlan (*wholeFile)(const SheetGeometry& geometry, std::int16_t pageCount);
  // The sheet of the whole-file layout whose smallest page is `sheet`, in the reprint's
  // columns; none when no sheet's smallest page is `sheet`.
  std::optional<SheetPlan> (*oneSheet)(const SheetGeometry& geometry, std::int16_t pageCount, std::int16_t sheet);
};

// The smallest page of every sheet of the whole-file layout of n pages, in rising order:
// the numbers a reprint takes.
std::vector<std::int16_t> sheetFirstPages(const SheetLayout& layout, const SheetGeometry& geometry,
                                          std::int16_t pageCount);

// The layout of a print mode; null for a mode without one.
const SheetLayout* sheetLayout(char printMode);

}  // namespace seitwerk
