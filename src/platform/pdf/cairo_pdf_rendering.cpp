// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/cairo_pdf_rendering.h"

#include "platform/pdf/background_pdf_renderer.h"

namespace seitwerk {

// Each call makes a renderer with a thread of its own, drawing with the one font_ held here.
std::unique_ptr<PdfRenderer> CairoPdfRendering::renderer(PaperSize paper, PdfRenderer::Sink sink) {
  return std::make_unique<BackgroundPdfRenderer>(font_, paper, std::move(sink));
}

// A control code is drawn as its CP437 glyph, which the font has.
bool CairoPdfRendering::draws(char32_t character) const {
  return character < 0x20 || character == 0x7F || font_.covers(character);
}

}  // namespace seitwerk
