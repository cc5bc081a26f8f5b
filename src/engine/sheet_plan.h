// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sheet plan: what goes on paper in a run, as data. A plan is the run's sheets in
// sheet order (sheet 1 first); a sheet has one side (two pages a sheet) or a front and a
// back; a side carries two pages, [left | right], and the columns of their halves. The
// layouts (sheet_layouts.h) build a plan from the print mode and the page count; a
// delivery (sheet_delivery.h) turns it into the jobs and passes that go to the printer.
// A run may narrow a plan to some of its sheets before it is delivered.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/page_list.h"

namespace seitwerk {

// Where a half of a side puts its header (row 3) and its lines (rows 4 on).
struct HalfColumns {
  std::int16_t header;  // a sheet's plan holds one a side: kept small, the plan being long
  std::int16_t line;
  bool operator==(const HalfColumns&) const = default;
};
struct SideColumns {
  HalfColumns left;
  HalfColumns right;
  bool operator==(const SideColumns&) const = default;
};

namespace side_columns {
constexpr SideColumns WholeFile{{65, 3}, {165, 100}};
constexpr SideColumns BookletFirstPass{{5, 1}, {100, 95}};
constexpr SideColumns SingleSheet{{71, 3}, {171, 100}};
constexpr SideColumns BookletSheetFirstSide{{1, 1}, {95, 95}};
}  // namespace side_columns

struct PlannedSide {
  std::int16_t left;
  std::int16_t right;
  SideColumns columns;
  // Both pages are blank padding after the last page of text.
  bool padding = false;
  bool operator==(const PlannedSide&) const = default;
};

enum class SheetSide { Front, Back };
enum class SheetOrder { FirstSheetFirst, LastSheetFirst };

struct PlannedSheet {
  PlannedSide front;
  std::optional<PlannedSide> back;  // the side behind the front, on two-sided sheets

  bool hasBack() const { return back.has_value(); }
  const PlannedSide& side(SheetSide which) const { return which == SheetSide::Front ? front : *back; }
  // Whether one of the sheet's pages up to `lastTextPage` is in the list.
  bool holdsAListedPage(const PageList& pages, std::int16_t lastTextPage) const;
};

// A pass of a two-sided layout printed by hand: the same side of every sheet, in an
// order that leaves the stack ready for the next pass.
struct ManualPass {
  SheetSide side;
  SheetOrder order;
};

struct SheetPlan {
  std::vector<PlannedSheet> sheets;  // sheet 1 first
  // Two-sided sheets printed one side a pass: which sides each pass prints, and in
  // which order of the sheets.
  ManualPass firstPass{SheetSide::Front, SheetOrder::LastSheetFirst};
  ManualPass secondPass{SheetSide::Back, SheetOrder::FirstSheetFirst};

  bool twoSided() const { return !sheets.empty() && sheets.front().hasBack(); }
  // Marks every side whose two pages both lie after `lastTextPage`.
  void markPadding(std::int16_t lastTextPage);
  // Keeps the sheets that hold a listed page of the text (up to `lastTextPage`, not the
  // blank pages after it), in their order; an empty list keeps every sheet.
  void keepSheetsHolding(const PageList& pages, std::int16_t lastTextPage);
};

}  // namespace seitwerk
