// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A thin frame drawn by PCL 5 rectangle fills around a block of text cells: four bars
// of kFrameUnits just outside the block's edges. The commands are sent where the cursor
// stands on the block's first cell (at its left edge, on its baseline, which PCL sets
// three quarters of a line below the line's top); they move from there, each bar from
// the cursor pushed before it, and leave the cursor where it was.

#include <string>

#include "printer/pcl/printer_profile.h"

namespace seitwerk {

inline constexpr int kFrameUnits = 3;  // the bars' thickness, in 1/300 inch

std::string pclFrameCommands(const PclCellSize& cell, int columns, int rows);

// Why the profile cannot frame the pages, empty where it can. The DeskJet has no
// rectangles and would draw a frame in box-drawing characters, which need a free row
// above and below a page's lines; a side has neither: the header stands on the row
// above, and the side ends with the last line.
std::string frameRefusal(PclProfile profile);

}  // namespace seitwerk
