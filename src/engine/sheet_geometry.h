// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The geometry of a run's sheets: how many pages a side holds (1, 2 or 4), the size of
// each page (its lines and columns, 64 x 80 unless asked otherwise), where on a side
// each page sits and how large a side's page image is. A side of 2 is today's
// landscape pair [left | right]; a side of 1 holds the left page alone (portrait);
// a side of 4 holds two such pairs, one over the other. The sheet plan carries it, and
// the formatter cuts its pages to its page size.

#include <cstdint>
#include <vector>

#include "engine/job_request.h"

namespace seitwerk {

struct PageSize {
  int lines = 64;
  int columns = 80;
  bool operator==(const PageSize&) const = default;
};

// Where a page sits on a side: its header on a row of its own, its lines below it.
struct PagePlace {
  int headerColumn;
  int lineColumn;
  int headerRow;
  int firstLineRow;
  bool operator==(const PagePlace&) const = default;
};

// Where a half of a two-page side of 80-column pages puts its header and its lines.
struct HalfColumns {
  std::int16_t header;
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

struct SheetGeometry {
  int pagesASide = 2;  // 1, 2 or 4
  // Two-sided sheets carry twice the pages of a side.
  bool twoSided = false;
  PageSize page;

  int pagesASheet() const { return twoSided ? 2 * pagesASide : pagesASide; }
  // The page count is padded to a multiple of this: of 4, and of a sheet's pages.
  int pageMultiple() const { return pagesASheet() > 4 ? pagesASheet() : 4; }
  // The page image of one side, in cells.
  int sideColumns() const;
  int sideRows() const;
  // Where the pages of a side with these halves go, in reading order (left to right,
  // top to bottom). The halves' columns are those of 80-column pages: a wider page
  // moves the right half, and each header, which stands over its page's right end; a
  // page wider than 80 columns narrows the gap between the halves, down to 2 columns.
  std::vector<PagePlace> places(const SideColumns& halves) const;

  bool operator==(const SheetGeometry&) const = default;
};

// The geometry a request asks for: its pages a side, lines and columns, and whether its
// print mode's sheets are two-sided.
SheetGeometry sheetGeometry(const JobRequest& request);

}  // namespace seitwerk
