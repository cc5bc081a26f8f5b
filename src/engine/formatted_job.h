// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The formatted job: what the formatter made of a request's sources, the page files 1 to
// pageCount and what a run needs to know of them.

#include <cstdint>
#include <string>
#include <vector>

namespace seitwerk {

// One source of the job and the pages it gave.
struct FormattedFile {
  std::string name;      // as given; empty: the standard input
  std::string modified;  // "TT.MM.JJJJ HH:MM"
  int firstPage = 0;
  int pageCount = 0;
};

struct FormattedJob {
  std::int16_t pageCount = 0;  // 0: no pages (an empty source, or nothing formatted)
  // The blank pages that pad the job to a multiple of 4 after its last page of text.
  std::int16_t paddingPages = 0;
  std::vector<FormattedFile> files;  // the sources in order
  int cutLines = 0;                  // the lines that lost text past the limit
  // Every page of the sources is formatted and in its file. A job formatted only as far
  // as one run prints (formatting_reach.h) is not: its count stops at the last page
  // formatted, without padding, and it serves no other run.
  bool whole = true;

  // The last page of the text, before the blank pages that pad the job.
  std::int16_t lastTextPage() const { return static_cast<std::int16_t>(pageCount - paddingPages); }
};

}  // namespace seitwerk
