// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sheet plan: what goes on paper in a run, as data. A plan is the run's sheets in
// sheet order (sheet 1 first); a sheet has one side or a front and a back; a side
// carries the pages the geometry puts on it (sheet_geometry.h), each in its place. The
// layouts (sheet_layouts.h) build a plan from the print mode and the page count; a
// delivery (sheet_delivery.h) turns it into the jobs and passes that go to the printer.
// A run may narrow a plan to some of its sheets before it is delivered.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/page_list.h"
#include "engine/sheet_geometry.h"

namespace seitwerk {

// A page of a side and where it sits.
struct PlacedPage {
  std::int16_t number;
  PagePlace place;
};

// A side: its pages and the halves whose columns place them. A sheet's plan holds
// one a side, so it is kept small, the plan being long.
struct PlannedSide {
  static constexpr std::size_t kMostPages = 4;
  std::array<std::int16_t, kMostPages> numbers{};  // in reading order: left to right, top to bottom
  std::uint8_t count = 0;                          // of them
  SideColumns columns{};
  // Every page of it is blank padding after the last page of text.
  bool padding = false;

  std::span<const std::int16_t> pages() const { return {numbers.data(), count}; }
  // The pages, each in the place the geometry gives it.
  std::vector<PlacedPage> placed(const SheetGeometry& geometry) const;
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
  SheetGeometry geometry;
  std::vector<PlannedSheet> sheets;  // sheet 1 first
  // Two-sided sheets printed one side a pass: which sides each pass prints, and in
  // which order of the sheets.
  ManualPass firstPass{SheetSide::Front, SheetOrder::LastSheetFirst};
  ManualPass secondPass{SheetSide::Back, SheetOrder::FirstSheetFirst};

  bool twoSided() const { return !sheets.empty() && sheets.front().hasBack(); }
  // Marks every side whose pages all lie after `lastTextPage`.
  void markPadding(std::int16_t lastTextPage);
  // Keeps the sheets that hold a listed page of the text (up to `lastTextPage`, not the
  // blank pages after it), in their order; an empty list keeps every sheet.
  void keepSheetsHolding(const PageList& pages, std::int16_t lastTextPage);
};

}  // namespace seitwerk
