// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A virtual printer that prints on PDF pages: it draws each side of a print run as one
// page of a PDF document (landscape for the pair of pages; a side of another size fills
// the paper), which goes to the sink as it grows; a printout's
// pages are drawn as its own (pdf_printout.h). The document begins with its first page,
// so a job that draws none makes none.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paper/paper_size.h"
#include "platform/pdf/pdf_font.h"
#include "platform/pdf/pdf_rendering.h"
#include "platform/pdf/pdf_sides.h"

namespace seitwerk {

class PdfPrinter : public PdfRenderer {
 public:
  PdfPrinter(const PdfFont& font, PaperSize paper, PdfSides::Sink sink);

  void drawSide(const CellGrid& side) override;
  void drawPrintoutPage(const std::vector<std::u32string>& lines) override;
  void endPass() override {}
  bool finish() override;
  void drop() override;
  int pages() const override { return document_ ? document_->pages() : 0; }

 private:
  // The grid of a run's sides of this size.
  PdfGrid sideGridFor(const CellGrid& side) const;
  // The document begun, on the grid of its first page.
  PdfSides& document(const PdfGrid& grid);

  const PdfFont& font_;
  PaperSize paper_;
  PdfSides::Sink sink_;
  std::unique_ptr<PdfSides> document_;
  bool dropping_ = false;
};

}  // namespace seitwerk
