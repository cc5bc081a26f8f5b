// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a run must format its job. A run that prints some sheets alone (the pages of
// a list, one sheet reprinted) needs the page files up to the last page of its last
// sheet, and the formatting stops there, where the layout's sheets are the same for any
// page count. A header that says "Seite p/q" needs the count of that page's source: the
// source is then formatted to its end, its pages past the last one counted without
// their files. A layout whose sheets the job's count places (the booklets), a list open
// to the end, and a number that begins no sheet need the whole job.

#include <cstdint>

#include "engine/job_request.h"

namespace seitwerk {

struct FormattingReach {
  std::int16_t lastPage = 0;       // the last page whose file is written; 0: every page
  bool countsSourceToEnd = false;  // the source that holds lastPage is formatted to its end
  bool whole() const { return lastPage == 0; }
};

// For a whole-file run of the request's pages (JobRequest::Pages).
FormattingReach reachOfWholeFile(const JobRequest& settings);
// For the reprint of the sheet whose smallest page is SheetNumber.
FormattingReach reachOfSheet(const JobRequest& settings);

}  // namespace seitwerk
