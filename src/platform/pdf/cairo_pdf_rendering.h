// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PDF rendering with cairo and DejaVu Sans Mono: what the PDF module gives the
// program, and what tests use directly.

#include "platform/pdf/pdf_font.h"
#include "platform/pdf/pdf_rendering.h"

namespace seitwerk {

class CairoPdfRendering : public PdfRendering {
 public:
  // Throws ProgramEnd (status 2, a German message) when the font is missing.
  CairoPdfRendering() = default;
  std::unique_ptr<PdfRenderer> renderer(PaperSize paper, PdfRenderer::Sink sink) override;
  bool draws(char32_t character) const override;
  const PdfFont& font() const { return font_; }

 private:
  PdfFont font_;
};

}  // namespace seitwerk
