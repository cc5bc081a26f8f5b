// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/cairo_pdf_rendering.h"

#include "platform/pdf/background_pdf_renderer.h"

namespace seitwerk {

// Each call makes a renderer with a thread of its own, drawing with the one font_ held here.
std::unique_ptr<PdfRenderer> CairoPdfRendering::renderer(PaperSize paper, PdfRenderer::Sink sink) {
  return std::make_unique<BackgroundPdfRenderer>(font_, paper, std::move(sink));
}

}  // namespace seitwerk
