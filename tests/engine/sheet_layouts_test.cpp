// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_layouts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/job_request.h"

namespace seitwerk {
namespace {

// Builds the geometry from a request alone, so a case sets just the four values that matter to it.
// The defaults of 64 lines and 80 columns are the page size the table's other sizes are compared
// with.
SheetGeometry geometryOf(char mode, int pagesASide, int lines = 64, int columns = 80) {
  JobRequest request;
  request.PrintMode = mode;
  request.PagesASide = pagesASide;
  request.LinesPerPage = lines;
  request.ColumnsPerLine = columns;
  return sheetGeometry(request);
}

// A side as "1@65/3:3 2@165/100:3": each page with its header column, line column and
// header row (its lines begin on the row below).
std::string placesOf(const SheetGeometry& geometry, const PlannedSide& side) {
  std::string text;
  for (const PlacedPage& page : side.placed(geometry)) {
    // The text returned here leaves out the first line row, so this check is what ties it to the
    // header row. It is not fatal: the text is still completed and compared.
    EXPECT_EQ(page.place.firstLineRow, page.place.headerRow + 1);
    text += (text.empty() ? "" : " ") + std::to_string(page.number) + "@" + std::to_string(page.place.headerColumn) +
            "/" + std::to_string(page.place.lineColumn) + ":" + std::to_string(page.place.headerRow);
  }
  return text;
}

// The plan's sheets as "front ; back / front ; back".
std::string sheetsOf(const SheetPlan& plan) {
  std::string text;
  for (const PlannedSheet& sheet : plan.sheets) {
    if (!text.empty()) text += " / ";
    text += placesOf(plan.geometry, sheet.front);
    // A sheet without a back adds no ";", so a one-sided plan and a plan with backs never give the
    // same text.
    if (sheet.back) text += " ; " + placesOf(plan.geometry, *sheet.back);
  }
  return text;
}

// One row of the table: the first five values and the sheet choose the plan, the last three are
// what it must give. An empty text for the sheets means that no plan is expected.
struct PlanCase {
  const char* name;
  char mode;
  int pagesASide;
  int lines;
  int columns;
  std::int16_t pageCount;
  int sheet;  // 0: the whole file, else the reprint of the sheet of this smallest page
  const char* sheets;
  int sideColumns;
  int sideRows;
};

class SheetPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(SheetPlanTable, PutsEachPageInItsPlace) {
  const PlanCase& c = GetParam();
  const SheetGeometry geometry = geometryOf(c.mode, c.pagesASide, c.lines, c.columns);
  const SheetLayout& layout = *sheetLayout(c.mode);
  const std::optional<SheetPlan> plan =
      c.sheet == 0 ? layout.wholeFile(geometry, c.pageCount)
                   : layout.oneSheet(geometry, c.pageCount, static_cast<std::int16_t>(c.sheet));
  ASSERT_EQ(plan.has_value(), *c.sheets != '\0');
  // Without a plan there is nothing to compare, so the side's columns and rows given in such a
  // case go unchecked.
  if (!plan) return;
  EXPECT_EQ(sheetsOf(*plan), c.sheets);
  EXPECT_EQ(plan->geometry, geometry);
  EXPECT_EQ(geometry.sideColumns(), c.sideColumns);
  EXPECT_EQ(geometry.sideRows(), c.sideRows);
}

// With 80 columns the left page fills columns 3 to 82 and the right one begins at 100, so the side
// is 100 + 80 + 3 = 183 wide. With 132 columns the left page ends at 134 and the right one begins
// at 137, which leaves a gap of 2 and a width of 272. A lower pair lies one page height further
// down: 64 lines and 3 rows above them make 67, so its headers move from row 3 to 70, and with 20
// lines to 26. A reprint has its headers 6 columns further right, at 71 instead of 65.
INSTANTIATE_TEST_SUITE_P(
    PagesASideAndPageSizes, SheetPlanTable,
    ::testing::Values(
        PlanCase{"TwoASideIsTheLandscapePair", '2', 2, 64, 80, 4, 0, "1@65/3:3 2@165/100:3 / 3@65/3:3 4@165/100:3",
                 183, 67},
        PlanCase{"OneASideIsTheLeftPageAlone", '2', 1, 64, 80, 4, 0, "1@65/3:3 / 2@65/3:3 / 3@65/3:3 / 4@65/3:3", 86,
                 67},
        PlanCase{"FourASideAreTwoPairsOneOverTheOther", '2', 4, 64, 80, 8, 0,
                 "1@65/3:3 2@165/100:3 3@65/3:70 4@165/100:70 / 5@65/3:3 6@165/100:3 7@65/3:70 8@165/100:70", 183,
                 134},
        PlanCase{"WiderPagesMoveTheRightHalfAndTheHeadersAndNarrowTheGap", '2', 2, 80, 132, 4, 0,
                 "1@117/3:3 2@254/137:3 / 3@117/3:3 4@254/137:3", 272, 83},
        PlanCase{"ABookletOfWiderPagesKeepsAGapOfTwo", 'B', 2, 64, 100, 8, 0,
                 "2@25/1:3 6@128/103:3 ; 5@85/3:3 1@190/105:3 / 4@25/1:3 8@128/103:3 ; 7@85/3:3 3@190/105:3", 208,
                 67},
        PlanCase{"ShorterPagesBringTheLowerPairUp", '2', 4, 20, 80, 4, 0,
                 "1@65/3:3 2@165/100:3 3@65/3:26 4@165/100:26", 183, 46},
        PlanCase{"FourUpWithOneASideHasAPageOnEachSide", '4', 1, 64, 80, 4, 0,
                 "1@65/3:3 ; 2@65/3:3 / 3@65/3:3 ; 4@65/3:3", 86, 67},
        PlanCase{"FourUpWithFourASideHasEightPagesASheet", '4', 4, 64, 80, 8, 0,
                 "1@65/3:3 2@165/100:3 3@65/3:70 4@165/100:70 ; 5@65/3:3 6@165/100:3 7@65/3:70 8@165/100:70", 183,
                 134},
        PlanCase{"BookletKeepsItsHalves", 'B', 2, 64, 80, 8, 0,
                 "2@5/1:3 6@100/95:3 ; 5@65/3:3 1@165/100:3 / 4@5/1:3 8@100/95:3 ; 7@65/3:3 3@165/100:3", 183, 67},
        PlanCase{"ReprintOfFourASide", '2', 4, 64, 80, 8, 5, "5@71/3:3 6@171/100:3 7@71/3:70 8@171/100:70", 183,
                 134},
        PlanCase{"ReprintOfFourASideTakesNoPageWithinASheet", '2', 4, 64, 80, 8, 3, "", 183, 134},
        PlanCase{"ReprintOfOneASideTakesEveryPage", '2', 1, 64, 80, 4, 4, "4@71/3:3", 86, 67},
        PlanCase{"ReprintOfFourUpWithOneASide", '4', 1, 64, 80, 4, 3, "3@71/3:3 ; 4@71/3:3", 86, 67},
        PlanCase{"ReprintOfFourUpWithOneASideTakesOnlyAFront", '4', 1, 64, 80, 4, 2, "", 86, 67}),
    [](const ::testing::TestParamInfo<PlanCase>& c) { return std::string(c.param.name); });

// One page a side in mode '2' puts a single page on a sheet, yet the count is still padded to 4.
// Mode '4' with four a side uses front and back, so a full sheet takes 8.
TEST(SheetGeometry, PadsToFourAndToTheSheetsPages) {
  EXPECT_EQ(geometryOf('2', 1).pageMultiple(), 4);
  EXPECT_EQ(geometryOf('2', 4).pageMultiple(), 4);
  EXPECT_EQ(geometryOf('4', 2).pageMultiple(), 4);
  EXPECT_EQ(geometryOf('4', 4).pageMultiple(), 8);
}

// The reprint takes the smallest page of each sheet of the whole file.
TEST(SheetGeometry, SheetFirstPagesFollowThePagesASheet) {
  // Twelve pages at four a sheet begin sheets at 1, 5 and 9. In the second check front and back
  // hold one page each, so a new sheet begins at every second page.
  EXPECT_EQ(sheetFirstPages(*sheetLayout('2'), geometryOf('2', 4), 12), (std::vector<std::int16_t>{1, 5, 9}));
  EXPECT_EQ(sheetFirstPages(*sheetLayout('4'), geometryOf('4', 1), 4), (std::vector<std::int16_t>{1, 3}));
}

}  // namespace
}  // namespace seitwerk
