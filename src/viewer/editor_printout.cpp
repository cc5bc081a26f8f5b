// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor_printout.h"

#include <algorithm>

namespace seitwerk {

namespace {

// Lays lines out as printer bytes, page by page. Trailing blanks are cut after the margin has been
// added, so an empty line prints as CR LF alone.
void appendLine(std::string& out, std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out += line;
  out += "\r\n";
}

}  // namespace

std::string formatPrintout(const std::vector<std::string>& lines, const EditorPrintSettings& settings) {
  // At least 1, or the page loop would never advance. With 54 per page, 100 lines give pages of 54
  // and 46; the short page is not filled up.
  const std::size_t perPage = static_cast<std::size_t>(std::max(1, settings.linesPerPage));
  const std::string margin(static_cast<std::size_t>(std::max(0, settings.leftMargin)), ' ');
  std::string out;
  for (std::size_t first = 0; first < lines.size(); first += perPage) {
    for (int i = 0; i < settings.topLines; ++i) out += "\r\n";
    const std::size_t last = std::min(lines.size(), first + perPage);
    for (std::size_t n = first; n < last; ++n) appendLine(out, margin + lines[n]);
    if (settings.formFeed) out += '\x0C';
  }
  return out;
}

}  // namespace seitwerk
