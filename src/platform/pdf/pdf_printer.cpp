// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/pdf_printer.h"

#include "platform/pdf/pdf_printout.h"

namespace seitwerk {

// Feeds the bytes to reader_, which calls draw() with each side it has read; the first side opens
// the document and later ones add to it. finish() completes the document, drop() discards it, and
// both return to reading sides.
PdfPrinter::PdfPrinter(const PdfFont& font, PaperSize paper, PdfSides::Sink sink)
    : font_(font),
      paper_(paper),
      sink_(std::move(sink)),
      reader_([this](const SideReader::Side& side) { draw(side); }) {}

void PdfPrinter::draw(const SideReader::Side& side) {
  const PdfGrid grid = printout_ ? printoutGrid(paper_) : kSideGrid;
  if (!document_)
    document_ = std::make_unique<PdfSides>(font_, paper_, grid, [this](std::string_view bytes) {
      if (!dropping_) sink_(bytes);
    });
  document_->draw(printout_ ? wrappedRows(side, grid.columns) : side);
}

void PdfPrinter::beginPrintout() { readAs(true); }

bool PdfPrinter::finish() {
  // Must come first: it can still draw the last rows, and readAs() replaces the reader.
  reader_.endJob();
  readAs(false);
  if (!document_) return false;
  document_->finish();
  document_.reset();
  return true;
}

void PdfPrinter::drop() {
  readAs(false);
  // While this is set, the document's sink swallows whatever is written during its destruction.
  dropping_ = true;
  document_.reset();
  dropping_ = false;
}

void PdfPrinter::readAs(bool printout) {
  printout_ = printout;
  const auto drawn = [this](const SideReader::Side& side) { draw(side); };
  reader_ = printout ? SideReader(drawn, printoutBreaks(paper_)) : SideReader(drawn);
}

}  // namespace seitwerk
