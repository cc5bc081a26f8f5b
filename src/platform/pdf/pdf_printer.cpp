// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/pdf_printer.h"

#include <algorithm>

#include "platform/pdf/pdf_printout.h"

namespace seitwerk {

PdfPrinter::PdfPrinter(const PdfFont& font, PaperSize paper, PdfSides::Sink sink)
    : font_(font), paper_(paper), sink_(std::move(sink)) {}

PdfSides& PdfPrinter::document(const PdfGrid& grid) {
  if (!document_)
    document_ = std::make_unique<PdfSides>(font_, paper_, grid, [this](std::string_view bytes) {
      if (!dropping_) sink_(bytes);
    });
  return *document_;
}

// A side of another size than the pair of pages fills the paper: in portrait when it
// is no wider than a page and a half of 80 columns, its cells as wide and its lines as
// high as the paper has room for, the cells narrower where a glyph as wide would not
// fit the line's height.
PdfGrid PdfPrinter::sideGridFor(const CellGrid& side) const {
  if (side.width() == kSideGrid.columns && side.height() == kSideGrid.rows) return kSideGrid;
  constexpr int kWidestPortrait = 120;
  constexpr double kPointsPerInch = 72;
  constexpr double kSideMargins = 0.6;  // inches, both together, across the text
  constexpr double kEndMargins = 0.8;   // along it
  const bool landscape = side.width() > kWidestPortrait;
  const PaperPoints paper = paperPoints(paper_);
  const double across = (landscape ? paper.height : paper.width) / kPointsPerInch - kSideMargins;
  const double along = (landscape ? paper.width : paper.height) / kPointsPerInch - kEndMargins;
  const double linesPerInch = side.height() / along;
  const double charactersPerInch = std::max(side.width() / across, linesPerInch / font_.advance());
  return {landscape, charactersPerInch, linesPerInch, side.width(), side.height()};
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
  dropping_ = true;
  document_.reset();
  dropping_ = false;
}

}  // namespace seitwerk
