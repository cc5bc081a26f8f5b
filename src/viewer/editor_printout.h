// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's print command: its page layout, the bytes of a printed text, and the
// printer they go to. The kit knows nothing of the program's printer, so the program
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
  // One print job: the lines of the whole text (at least one), laid out by the
  // settings (formatPrintout).
  virtual void printText(const std::vector<std::string>& lines, const EditorPrintSettings& settings) = 0;
};

// The text laid out in pages: the top blank lines, then up to linesPerPage lines, each
// after the margin and without trailing blanks, ended by CR LF; a form feed (0x0C)
// after each page when asked for. An empty text gives no bytes.
std::string formatPrintout(const std::vector<std::string>& lines, const EditorPrintSettings& settings);

}  // namespace seitwerk
