// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/editor_printout.h"

#include <algorithm>

#include "platform/text/cp437_text.h"
#include "platform/text/utf8.h"

namespace seitwerk {

namespace {

// Lays a text out for a printer, either as one string of bytes with line ends and form feeds or as
// lists of character lines. formatPrintout and printoutPages step through the lines in the same
// way, so a change to margin, top lines or trimming in one must be made in the other. Trimming
// comes after the margin is added, so a blank line prints as a bare line end.
void appendLine(std::string& out, std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out += line;
  out += "\r\n";
}

}  // namespace

std::string printedLine(std::u32string_view characters) {
  std::string utf8;
  for (const char32_t ch : characters) appendUtf8(utf8, ch);
  std::string printed;
  appendCp437Columns(printed, utf8);
  return printed;
}

std::string formatPrintout(const std::vector<std::string>& lines, const EditorPrintSettings& settings) {
  // At least 1, since a step of 0 would keep the loop below from ending.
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

std::vector<std::vector<std::u32string>> printoutPages(const std::vector<std::u32string>& lines,
                                                       const EditorPrintSettings& settings) {
  const std::size_t perPage = static_cast<std::size_t>(std::max(1, settings.linesPerPage));
  const std::u32string margin(static_cast<std::size_t>(std::max(0, settings.leftMargin)), U' ');
  std::vector<std::vector<std::u32string>> pages;
  for (std::size_t first = 0; first < lines.size(); first += perPage) {
    // Without form feeds the later groups join the first page but still bring their top lines: 60
    // lines with the default sizes give one page of 72 lines, with form feeds pages of 60 and 12.
    if (pages.empty() || settings.formFeed) pages.emplace_back();
    std::vector<std::u32string>& page = pages.back();
    page.resize(page.size() + static_cast<std::size_t>(std::max(0, settings.topLines)));
    const std::size_t last = std::min(lines.size(), first + perPage);
    for (std::size_t n = first; n < last; ++n) {
      std::u32string line = margin + lines[n];
      while (!line.empty() && line.back() == U' ') line.pop_back();
      page.push_back(std::move(line));
    }
  }
  return pages;
}

}  // namespace seitwerk
