// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing a text job on PDF pages. A PdfRenderer takes the bytes a PCL text printer is
// sent (the printer setup, 67 rows a side each ended by CR LF, the reset) and draws each
// side it would print as one landscape page, or a printout's pages as its own; the PDF
// bytes go to its sink as the document grows, and the document is complete once
// finish() returns.
//
// The drawing itself (cairo, FreeType, fontconfig and the font) lives in a module of
// its own that is loaded only when a PDF target is chosen (loadPdfRendering in
// printer/output/pdf_module_loader.h); these interfaces are all the rest of the
// program sees of it.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/paper/paper_size.h"

namespace seitwerk {

class PdfRenderer {
 public:
  using Sink = std::function<void(std::string_view pdfBytes)>;

  virtual ~PdfRenderer() = default;
  // Bytes of the printer stream, in any pieces.
  virtual void take(std::string_view bytes) = 0;
  // The bytes from now until finish() are a plain printout (lines ended by CR LF, pages
  // by form feeds), drawn a portrait page each of its pages. Called before its first
  // byte, when no document is begun.
  virtual void beginPrintout() = 0;
  // A pass of the job ends: rows that do not make a full side yet become a page. The
  // document stays open for the next pass.
  virtual void endPass() = 0;
  // Ends the pass and writes the rest of the document to the sink; false when there is
  // no document, as no page was drawn since the last finish(). The next byte taken
  // begins a new document.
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
};

}  // namespace seitwerk
