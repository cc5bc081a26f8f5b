#include "platform/pdf/cairo_pdf_rendering.h"

#include "platform/pdf/pdf_printer.h"

namespace seitwerk {

std::unique_ptr<PdfRenderer> CairoPdfRendering::renderer(PaperSize paper, PdfRenderer::Sink sink) {
  return std::make_unique<PdfPrinter>(font_, paper, std::move(sink));
}

}  // namespace seitwerk
