// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain printout on PDF pages (the viewer's, sent to a printer in its own mode): a
// portrait page for each of its pages, set in 12 characters and 6 lines an inch. A page
// holds the printer's own text length (64 lines on A4, 60 on Letter): a longer one goes
// on on the next page. Each line is whole: one too long for the paper's width (less a
// quarter inch each side) goes on in the next row, and a page whose rows are then more
// than the text length is set smaller.

#include <string>
#include <vector>

#include "platform/paper/paper_size.h"
#include "platform/pdf/pdf_sides.h"
#include "platform/text/text_cells.h"

namespace seitwerk {

PdfGrid printoutGrid(PaperSize paper);

// The page's lines, cut into pages of the text length.
std::vector<std::vector<std::u32string>> printoutSheets(const std::vector<std::u32string>& lines, PaperSize paper);

// The lines in rows of cells of at most `columns` columns, a line too long going on in
// the next row.
CellGrid wrappedRows(const std::vector<std::u32string>& lines, int columns);

}  // namespace seitwerk
