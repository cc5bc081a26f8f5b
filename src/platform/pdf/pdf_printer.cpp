// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/pdf_printer.h"

#include "platform/paper/side_fill.h"
#include "platform/pdf/pdf_printout.h"

namespace seitwerk {

// Feeds print sides and printout pages into one PDF document, which opens with the first page
// drawn. That page's grid stays in force until finish() or drop() closes the document; a grid
// passed for a later page is ignored. The document's bytes reach the sink through a callback that
// checks dropping_.
PdfPrinter::PdfPrinter(const PdfFont& font, PaperSize paper, PdfSides::Sink sink)
    : font_(font), paper_(paper), sink_(std::move(sink)) {}

PdfSides& PdfPrinter::document(const PdfGrid& grid) {
  if (!document_)
    document_ = std::make_unique<PdfSides>(font_, paper_, grid, [this](std::string_view bytes) {
      if (!dropping_) sink_(bytes);
    });
  return *document_;
}

// A side of another size than the pair of pages fills the paper (side_fill.h).
PdfGrid PdfPrinter::sideGridFor(const CellGrid& side) const {
  if (side.width() == kSideGrid.columns && side.height() == kSideGrid.rows) return kSideGrid;
  const SideFill fill = sideFill(paper_, side.width(), side.height(), font_.advance());
  return {fill.landscape, fill.charactersPerInch, fill.linesPerInch, side.width(), side.height()};
}

void PdfPrinter::drawSide(const CellGrid& side) { document(sideGridFor(side)).draw(side); }

void PdfPrinter::drawPrintoutPage(const std::vector<std::u32string>& lines) {
  const PdfGrid grid = printoutGrid(paper_);
  for (const std::vector<std::u32string>& sheet : printoutSheets(lines, paper_))
    document(grid).draw(wrappedRows(sheet, grid.columns));
}

bool PdfPrinter::finish() {
  if (!document_) return false;
  document_->finish();
  document_.reset();
  return true;
}

void PdfPrinter::drop() {
  // Resetting runs ~PdfSides, which finishes the document and so writes its remaining bytes; the
  // flag must be set before that to hold them back.
  dropping_ = true;
  document_.reset();
  dropping_ = false;
}

}  // namespace seitwerk
