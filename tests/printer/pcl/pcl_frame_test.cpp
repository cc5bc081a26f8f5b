// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer/pcl/pcl_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace seitwerk {
namespace {

// The laser's cells, 18 units across (16.67 to the inch, 17.5 at Letter's 7/120) and
// 33.33 down (9 lines an inch), whose baseline stands 25 units below the line's top:
// four bars of 3 units just outside a page of 80 x 64 cells, each from the cursor
// pushed and popped, the DeskJet none.
TEST(PclFrame, FourBarsAroundTheCellsFromTheFirstCellsBaseline) {
  const PrinterProfile a4 = printerProfile(PclProfile::Laser, PaperSize::A4);
  ASSERT_TRUE(a4.ruledCell);
  EXPECT_EQ(pclFrameCommands(*a4.ruledCell, 80, 64),
            "\x1B&f0S\x1B*p-3x-28Y\x1B*c1446a3b0P\x1B&f1S"
            "\x1B&f0S\x1B*p-3x+2108Y\x1B*c1446a3b0P\x1B&f1S"
            "\x1B&f0S\x1B*p-3x-25Y\x1B*c3a2133b0P\x1B&f1S"
            "\x1B&f0S\x1B*p+1440x-25Y\x1B*c3a2133b0P\x1B&f1S");
  const PrinterProfile letter = printerProfile(PclProfile::Laser, PaperSize::Letter);
  ASSERT_TRUE(letter.ruledCell);
  EXPECT_EQ(pclFrameCommands(*letter.ruledCell, 80, 64).substr(0, 32),
            "\x1B&f0S\x1B*p-3x-28Y\x1B*c1406a3b0P\x1B&f1S");
  EXPECT_FALSE(printerProfile(PclProfile::DeskJet, PaperSize::A4).ruledCell);
  EXPECT_NE(frameRefusal(PclProfile::DeskJet), "");
  EXPECT_EQ(frameRefusal(PclProfile::Laser), "");
}

}  // namespace
}  // namespace seitwerk
