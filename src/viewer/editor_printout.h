// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's print command: its page layout, the pages of a printed text as bytes
// and as characters, and the printer they go to. The kit knows nothing of the program's printer, so the program
// hands the editor an EditorPrinter of its own.

#include <string>
#include <string_view>
#include <vector>

namespace seitwerk {

struct EditorPrintSettings {
  int topLines = 6;       // blank lines at the top of a page
  int leftMargin = 10;    // blanks in front of every line
  int linesPerPage = 54;  // text lines on a page
  bool formFeed = true;   // a form feed after each page
  bool operator==(const EditorPrintSettings&) const = default;
};

class EditorPrinter {
 public:
  virtual ~EditorPrinter() = default;
  // One print job: the lines of the whole text (at least one, each its characters),
  // laid out by the settings (formatPrintout, printoutPages).
  virtual void printText(const std::vector<std::u32string>& lines, const EditorPrintSettings& settings) = 0;
};

// A line as a printer takes it in its own mode: its characters as CP437 in their
// columns, as the page text goes to a printer in PC-8 (a CP437 text as its own bytes).
std::string printedLine(std::u32string_view characters);

// The text laid out in pages: the top blank lines, then up to linesPerPage lines, each
// after the margin and without trailing blanks, ended by CR LF; a form feed (0x0C)
// after each page when asked for. An empty text gives no bytes.
std::string formatPrintout(const std::vector<std::string>& lines, const EditorPrintSettings& settings);

// The same pages as their lines of characters, for a printer that lays out the pages
// itself: a page ends where formatPrintout puts a form feed; without form feeds the
// text is one page that the printer breaks at its own length.
std::vector<std::vector<std::u32string>> printoutPages(const std::vector<std::u32string>& lines,
                                                       const EditorPrintSettings& settings);

}  // namespace seitwerk
