// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a job is not to go out at all. Every such reason that the formatting brings to
// light is decided once the job is formatted and before the printer is set up, so that
// a refused job sends nothing: no setup, no job at a spooler, no byte into a file.

#include <cstdint>
#include <string>

#include "engine/formatted_job.h"
#include "engine/job_request.h"

namespace seitwerk {

enum class JobRefusal {
  None,
  Formatting,    // the formatter refused the source (more pages than a job can have) or was given up
  NoSuchSheet,   // a reprint's number is the smallest page of no sheet of the job
  NoListedPage,  // the pages listed for the run name none of the text
  TwoASide,      // the mode pairs its pages on sides of two, and the sheets hold another number
};

// A mode that pairs its pages on the sides, two a side, is refused for sheets of 1 or 4
// pages a side: the booklets, and the four-up printed by hand in two passes.
JobRefusal refusalOfLayout(const JobRequest& settings, bool duplex);
// Why, in a phrase: "der Buchmodus braucht zwei Seiten je Blattseite, nicht 4 (--je-seite 2)".
std::string twoASidePhrase(const JobRequest& settings);

// The formatted job against what a whole-file run is asked to print: the pages listed
// must name one of the text (the blank pages that pad it count for none).
JobRefusal refusalOfWholeFile(const JobRequest& settings, const FormattedJob& job);
// The formatted job against the sheet a reprint is asked for (SheetNumber).
JobRefusal refusalOfSheet(const JobRequest& settings, const FormattedJob& job);

// What the sheets of the formatted job begin with, for a refused reprint: "die Blätter
// beginnen mit den Seiten 1, 5 und 9"; a long run of them shortened to its first and its
// last ("1, 5, 9 und so weiter bis 29"); empty for a job without a sheet.
std::string sheetFirstPagesPhrase(const JobRequest& settings, const FormattedJob& job);

// The operator's message (CP437, lines split at ';') for a refusal of the run.
std::string refusalNotice(JobRefusal refusal, const JobRequest& settings, const FormattedJob& job);

}  // namespace seitwerk
