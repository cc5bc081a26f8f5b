// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing a text job on PDF pages. A PdfRenderer draws each side of a print run it is
// given, as its cells (text_cells.h), as one landscape page, and each page of a
// printout (the viewer's) as its lines on portrait pages of its own; the PDF bytes go to
// its sink as the document grows, and the document is complete once finish() returns.
//
// The drawing itself (cairo, FreeType, fontconfig and the font) lives in a module of
// its own that is loaded only when a PDF target is chosen (loadPdfRendering in
// printer/output/pdf_module_loader.h); these interfaces are all the rest of the
// program sees of it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paper/paper_size.h"
#include "platform/text/text_cells.h"

namespace seitwerk {

class PdfRenderer {
 public:
  using Sink = std::function<void(std::string_view pdfBytes)>;

  virtual ~PdfRenderer() = default;
  // One side of a print run: a landscape page, its rows in a grid of character cells as
  // a PCL text printer sets them.
  virtual void drawSide(const CellGrid& side) = 0;
  // One page of a printout: its lines (a line too long for the paper goes on in the next
  // row) on a portrait page, or on as many as it takes at the printer's text length.
  virtual void drawPrintoutPage(const std::vector<std::u32string>& lines) = 0;
  // A pass of the job ends: what is drawn goes to the sink. The document stays open for
  // the next pass.
  virtual void endPass() = 0;
  // Writes the rest of the document to the sink; false when there is no document, as no
  // page was drawn since the last finish(). The next page drawn begins a new document.
  virtual bool finish() = 0;
  // Forgets the document begun without writing more of it to the sink.
  virtual void drop() = 0;
  // The pages of the document begun.
  virtual int pages() const = 0;
};

// What the module gives: the font found, and renderers that draw with it. It outlives
// every renderer it makes.
class PdfRendering {
 public:
  virtual ~PdfRendering() = default;
  virtual std::unique_ptr<PdfRenderer> renderer(PaperSize paper, PdfRenderer::Sink sink) = 0;
  // Whether the font draws the character; one it does not is drawn as '?'.
  virtual bool draws(char32_t character) const = 0;
};

}  // namespace seitwerk
