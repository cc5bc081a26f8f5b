// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/formatting_reach.h"

#include <algorithm>
#include <limits>

#include "engine/sheet_layouts.h"

namespace seitwerk {

namespace {

constexpr int kLastPage = std::numeric_limits<std::int16_t>::max();

// The pages a sheet of the print mode carries, one after the other, in the request's
// geometry; 0 for a layout that places them by the job's count.
int consecutivePages(const JobRequest& settings) {
  const SheetLayout* layout = sheetLayout(settings.PrintMode);
  return layout && layout->consecutivePages != 0 ? sheetGeometry(settings).pagesASheet() : 0;
}

// Up to `lastPage`, the last page of a sheet; every page past the page numbers.
FormattingReach reachUpTo(const JobRequest& settings, int lastPage) {
  if (lastPage > kLastPage) return {};
  return {static_cast<std::int16_t>(lastPage), settings.Listing.Header == HeaderStyle::File};
}

}  // namespace

FormattingReach reachOfWholeFile(const JobRequest& settings) {
  const int sheetPages = consecutivePages(settings);
  if (sheetPages == 0 || settings.Pages.empty()) return {};
  int highest = 0;
  for (const PageList::Range& range : settings.Pages.ranges()) highest = std::max<int>(highest, range.last);
  if (highest == kLastPage) return {};  // open to the end
  return reachUpTo(settings, (highest + sheetPages - 1) / sheetPages * sheetPages);
}

FormattingReach reachOfSheet(const JobRequest& settings) {
  const int sheetPages = consecutivePages(settings);
  const int first = settings.SheetNumber;
  if (sheetPages == 0 || first < 1 || (first - 1) % sheetPages != 0) return {};
  return reachUpTo(settings, first + sheetPages - 1);
}

}  // namespace seitwerk
