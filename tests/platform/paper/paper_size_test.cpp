// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paper/paper_size.h"

#include <gtest/gtest.h>

namespace seitwerk {
namespace {

// Points are 1/72 inch, in whole numbers: A4's 210 mm are 595.28 and become 595, while Letter's
// 8.5 inches are exactly 612.
TEST(PaperSize, PortraitPointsAndNames) {
  EXPECT_EQ(paperPoints(PaperSize::A4).width, 595);
  EXPECT_EQ(paperPoints(PaperSize::A4).height, 842);
  EXPECT_EQ(paperPoints(PaperSize::Letter).width, 612);
  EXPECT_EQ(paperPoints(PaperSize::Letter).height, 792);
  EXPECT_EQ(paperSizeName(PaperSize::A4), "a4");
  EXPECT_EQ(paperSizeName(PaperSize::Letter), "letter");
}

}  // namespace
}  // namespace seitwerk
