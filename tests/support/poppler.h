// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What poppler-utils read from a PDF file: the page count and size (pdfinfo), the fonts
// (pdffonts) and the text of a page in fixed pitch, one text column a character cell
// (pdftotext -layout -fixed). Empty answers when the tools are missing; popplerMissing() says so.

#include <string>
#include <vector>

namespace seitwerk::testing {

// Empty when pdfinfo, pdffonts and pdftotext can be run; else why not.
std::string popplerMissing();

struct PdfInfo {
  int pages = 0;
  double width = 0;  // of the first page, in points
  double height = 0;
};
PdfInfo pdfInfo(const std::string& path);

struct PdfFontRow {
  std::string name;
  bool embedded = false;
  bool subset = false;
  bool unicode = false;  // has a ToUnicode map
};
std::vector<PdfFontRow> pdfFonts(const std::string& path);

// The page's text as UTF-8 lines; a character cell of `pitch` points is one column.
std::vector<std::string> pdfFixedText(const std::string& path, int page, double pitch);

// The lines of a text, each without its LF or CR LF.
std::vector<std::string> linesOf(const std::string& text);

// The page numbers in the headers of each page, a printed side a page: "[2 | 4], [3 | 1]".
std::string pdfSides(const std::string& path);

// The output of a shell command and its exit status.
std::string commandOutput(const std::string& command, int* status = nullptr);

}  // namespace seitwerk::testing
