// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain printout on PDF pages (the viewer's: lines ended by CR LF, pages by form
// feeds, sent to a printer in its own mode): a portrait page for each of its pages, set
// in 12 characters and 6 lines an inch. A page holds the printer's own text length
// (64 lines on A4, 60 on Letter) and ends earlier at a form feed; each line is whole:
// one too long for the paper's width (less a quarter inch each side) goes on in the
// next row, and a page whose rows are then more than the text length is set smaller.

#include "platform/paper/paper_size.h"
#include "platform/pdf/pdf_sides.h"
#include "platform/pdf/side_reader.h"

namespace seitwerk {

PdfGrid printoutGrid(PaperSize paper);
SideReader::Breaks printoutBreaks(PaperSize paper);

// The page's lines cut into rows of at most `columns` cells.
SideReader::Side wrappedRows(const SideReader::Side& lines, int columns);

}  // namespace seitwerk
