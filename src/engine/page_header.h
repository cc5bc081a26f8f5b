// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the header row of a sheet side says over each page. The Number style is "-- n --" at the
// place's header column. The File style fills the page's line columns: the page's
// file at the left (cut at the front with "..." when it does not fit), the file's time
// and "Seite p/q" (p and q within that file) at the right. A blank page that pads the
// job has no file and so no File header.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "engine/formatted_job.h"
#include "engine/job_request.h"
#include "engine/sheet_plan.h"

namespace seitwerk {

// "-- " + the page number right-aligned in 3 + " --".
std::string PageHeader(std::int16_t page);

// A time as a File header shows it: "TT.MM.JJJJ HH:MM", local time.
std::string headerTime(std::time_t time);

// The File header of page p of q of the named file (UTF-8, as wide as the page: 80
// columns unless told). The name is shown as the console shows it: every control byte
// and invalid UTF-8 byte as \xHH.
std::string fileHeader(std::string_view fileName, std::string_view modified, int page, int pages, int width = 80);

struct PlacedHeader {
  int column;
  std::string text;
};
// The header of a page of the job in the style over a page in this place, of so many
// columns; none for a File header over a page of no file.
std::optional<PlacedHeader> headerOver(HeaderStyle style, const FormattedJob& job, std::int16_t page,
                                       const PagePlace& place, int pageColumns);

}  // namespace seitwerk
