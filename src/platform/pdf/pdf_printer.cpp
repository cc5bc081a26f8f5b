#include "platform/pdf/pdf_printer.h"

namespace seitwerk {

PdfPrinter::PdfPrinter(const PdfFont& font, PaperSize paper, PdfSides::Sink sink)
    : font_(font), paper_(paper), sink_(std::move(sink)), reader_([this](const SideReader::Side& side) { draw(side); }) {}

void PdfPrinter::draw(const SideReader::Side& side) {
  if (!document_)
    document_ = std::make_unique<PdfSides>(font_, paper_, [this](std::string_view bytes) {
      if (!dropping_) sink_(bytes);
    });
  document_->draw(side);
}

bool PdfPrinter::finish() {
  reader_.endJob();
  if (!document_) return false;
  document_->finish();
  document_.reset();
  return true;
}

void PdfPrinter::drop() {
  reader_ = SideReader([this](const SideReader::Side& side) { draw(side); });
  dropping_ = true;
  document_.reset();
  dropping_ = false;
}

}  // namespace seitwerk
