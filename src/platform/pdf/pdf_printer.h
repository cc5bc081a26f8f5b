// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A virtual printer that prints on PDF pages: it takes the bytes a PCL text printer is
// sent and draws each side it would print as one page of a PDF document, which goes to
// the sink as it grows; a printout's pages are drawn as its own (pdf_printout.h). The
// document begins with its first page, so a job without rows (the printer setup alone,
// the reset) makes none.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/paper/paper_size.h"
#include "platform/pdf/pdf_font.h"
#include "platform/pdf/pdf_rendering.h"
#include "platform/pdf/pdf_sides.h"
#include "platform/pdf/side_reader.h"

namespace seitwerk {

class PdfPrinter : public PdfRenderer {
 public:
  PdfPrinter(const PdfFont& font, PaperSize paper, PdfSides::Sink sink);

  void take(std::string_view bytes) override { reader_.take(bytes); }
  void endPass() override { reader_.endJob(); }
  void beginPrintout() override;
  bool finish() override;
  void drop() override;
  int pages() const override { return document_ ? document_->pages() : 0; }

 private:
  void draw(const SideReader::Side& side);
  // Reads the bytes from now on as sides, or as a printout's pages.
  void readAs(bool printout);

  const PdfFont& font_;
  PaperSize paper_;
  PdfSides::Sink sink_;
  SideReader reader_;
  bool printout_ = false;
  std::unique_ptr<PdfSides> document_;
  bool dropping_ = false;
};

}  // namespace seitwerk
