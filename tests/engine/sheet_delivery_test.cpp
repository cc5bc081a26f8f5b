// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sheet_delivery.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/job_request.h"
#include "engine/sheet_layouts.h"

namespace seitwerk {
namespace {

constexpr PaperPath kFaceUp{false, SheetOrder::LastSheetFirst};
constexpr PaperPath kDuplex{true, SheetOrder::FirstSheetFirst};
constexpr PaperPath kDuplexFaceUp{true, SheetOrder::LastSheetFirst};

// The geometry of a mode with so many pages a side.
SheetGeometry geometryOf(char mode, int pagesASide) {
  JobRequest request;
  request.PrintMode = mode;
  request.PagesASide = pagesASide;
  return sheetGeometry(request);
}

// The delivery of a whole-file job of so many pages of text, padded as the formatter
// pads it.
Delivery deliveryOf(char mode, int textPages, const PaperPath& path, int copies, int pagesASide = 2) {
  const SheetGeometry geometry = geometryOf(mode, pagesASide);
  const int multiple = geometry.pageMultiple();
  const auto pages = static_cast<std::int16_t>((textPages + multiple - 1) / multiple * multiple);
  SheetPlan plan = sheetLayout(mode)->wholeFile(geometry, pages);
  plan.markPadding(static_cast<std::int16_t>(textPages));
  return deliver(plan, path, copies);
}

// The passes as "[1 | 2], [ ] / [3 | 4]": "/" between passes, "[ ]" a blank side, "|"
// in front of every copy after the first; a side's pages in reading order.
std::string sidesOf(const Delivery& delivery) {
  std::string text;
  for (std::size_t pass = 0; pass < delivery.passes.size(); ++pass) {
    if (pass > 0) text += " / ";
    const std::vector<DeliveredSide>& sides = delivery.passes[pass].sides;
    for (std::size_t i = 0; i < sides.size(); ++i) {
      if (i > 0)
        text += pass == 0 && std::count(delivery.copyStarts.begin(), delivery.copyStarts.end(), i) ? " | " : ", ";
      std::string pages;
      for (const std::int16_t page : sides[i] ? sides[i]->pages() : std::span<const std::int16_t>{})
        pages += (pages.empty() ? "" : " | ") + std::to_string(page);
      text += sides[i] ? "[" + pages + "]" : std::string("[ ]");
    }
  }
  return text;
}

struct Case {
  const char* name;
  char mode;
  int textPages;
  PaperPath path;
  int copies;
  const char* sides;
  std::size_t sheets;  // of one copy
  int pagesASide = 2;
};

class DeliveryTable : public ::testing::TestWithParam<Case> {};

// Every copy begins on a front: a duplex copy of an odd number of sides ends on a blank
// back when another copy follows it, and a copy of an even number goes on as it is.
TEST_P(DeliveryTable, GivesTheSidesOfEveryCopyAndItsSheets) {
  const Case& c = GetParam();
  const Delivery delivery = deliveryOf(c.mode, c.textPages, c.path, c.copies, c.pagesASide);
  EXPECT_EQ(sidesOf(delivery), c.sides);
  EXPECT_EQ(delivery.sheets.size(), c.sheets);
  const bool manual = c.mode != print_mode::TwoUp && !c.path.duplex;
  EXPECT_EQ(delivery.copies(), manual ? 1 : c.copies) << "a run by hand of two passes makes one copy";
  EXPECT_EQ(delivery.duplex, c.path.duplex && c.mode != print_mode::TwoUp);
}

INSTANTIATE_TEST_SUITE_P(
    ModesPagesPathsCopies, DeliveryTable,
    ::testing::Values(
        Case{"FourUpOnePageTwoCopies", '4', 1, kDuplex, 2, "[1 | 2], [ ] | [1 | 2]", 1},
        Case{"FourUpOnePageThreeCopies", '4', 1, kDuplex, 3, "[1 | 2], [ ] | [1 | 2], [ ] | [1 | 2]", 1},
        Case{"FourUpOnePageOneCopy", '4', 1, kDuplex, 1, "[1 | 2]", 1},
        Case{"FourUpFivePagesTwoCopies", '4', 5, kDuplex, 2,
             "[1 | 2], [3 | 4], [5 | 6], [ ] | [1 | 2], [3 | 4], [5 | 6]", 2},
        Case{"FourUpEightPagesTwoCopies", '4', 8, kDuplex, 2,
             "[1 | 2], [3 | 4], [5 | 6], [7 | 8] | [1 | 2], [3 | 4], [5 | 6], [7 | 8]", 2},
        Case{"FourUpFaceUpKeepsTheBackOfPaddingInside", '4', 5, kDuplexFaceUp, 2,
             "[5 | 6], [7 | 8], [1 | 2], [3 | 4] | [5 | 6], [7 | 8], [1 | 2], [3 | 4]", 2},
        Case{"BookletOnePageTwoCopies", 'B', 1, kDuplex, 2, "[2 | 4], [3 | 1] | [2 | 4], [3 | 1]", 1},
        Case{
            "FoldedNinePagesTwoCopies", 'H', 9, kDuplex, 2,
            "[12 | 1], [2 | 11], [10 | 3], [4 | 9], [8 | 5], [6 | 7] | [12 | 1], [2 | 11], [10 | 3], [4 | 9], [8 | 5], "
            "[6 | 7]",
            3},
        Case{"TwoUpOddSidesNeedNoBlank", '2', 5, kDuplex, 2, "[1 | 2], [3 | 4], [5 | 6] | [1 | 2], [3 | 4], [5 | 6]",
             3},
        Case{"TwoUpFaceUpLeavesOutPadding", '2', 1, kFaceUp, 2, "[1 | 2] | [1 | 2]", 1},
        Case{"FourUpByHandMakesOneCopy", '4', 5, kFaceUp, 2, "[5 | 6], [1 | 2] / [3 | 4], [7 | 8]", 2},
        Case{"BookletByHandKeepsPadding", 'B', 1, kFaceUp, 1, "[2 | 4] / [3 | 1]", 1},
        Case{"OneASideFaceUpLeavesOutPadding", '2', 3, kFaceUp, 1, "[3], [2], [1]", 3, 1},
        Case{"OneASideDuplexEndsACopyOnABlankBack", '4', 3, kDuplex, 2, "[1], [2], [3], [ ] | [1], [2], [3]", 2, 1},
        Case{"FourASideFaceUp", '2', 5, kFaceUp, 1, "[5 | 6 | 7 | 8], [1 | 2 | 3 | 4]", 2, 4},
        Case{"FourASideDuplexPadsToASheet", '4', 5, kDuplex, 2,
             "[1 | 2 | 3 | 4], [5 | 6 | 7 | 8] | [1 | 2 | 3 | 4], [5 | 6 | 7 | 8]", 1, 4},
        Case{"FourASideDuplexLeavesOutABackOfPadding", '4', 3, kDuplex, 2, "[1 | 2 | 3 | 4], [ ] | [1 | 2 | 3 | 4]",
             1, 4}),
    [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

// A reprinted sheet is delivered as the whole file's sheets are, copies and all.
TEST(Delivery, OfOneSheetStartsEveryCopyOnAFront) {
  const std::optional<SheetPlan> sheet =
      sheetLayout(print_mode::FourUp)->oneSheet(geometryOf(print_mode::FourUp, 2), 8, 5);
  ASSERT_TRUE(sheet);
  const Delivery delivery = deliver(*sheet, kDuplex, 2);
  EXPECT_EQ(sidesOf(delivery), "[5 | 6], [7 | 8] | [5 | 6], [7 | 8]");
  EXPECT_EQ(delivery.sheets.size(), 1u);
}

}  // namespace
}  // namespace seitwerk
