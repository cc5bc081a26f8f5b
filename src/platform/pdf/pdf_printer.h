#pragma once
// A virtual printer that prints on PDF pages: it takes the bytes a PCL text printer is
// sent and draws each side it would print as one page of a PDF document, which goes to
// the sink as it grows. The document begins with its first page, so a job without rows
// (the printer setup alone, the reset) makes none.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/paper_size.h"
#include "platform/pdf/pdf_font.h"
#include "platform/pdf/pdf_sides.h"
#include "platform/pdf/side_reader.h"

namespace seitwerk {

class PdfPrinter {
 public:
  PdfPrinter(const PdfFont& font, PaperSize paper, PdfSides::Sink sink);

  void take(std::string_view bytes) { reader_.take(bytes); }
  // A pass of the job ends: rows that do not make a full side yet become a page.
  void endPass() { reader_.endJob(); }
  // Ends the pass and writes the rest of the document; false when there is no
  // document, as no page was drawn. The printer can start a new document then.
  bool finish();
  // Forgets the document without writing more of it.
  void drop();
  int pages() const { return document_ ? document_->pages() : 0; }

 private:
  void draw(const SideReader::Side& side);

  const PdfFont& font_;
  PaperSize paper_;
  PdfSides::Sink sink_;
  SideReader reader_;
  std::unique_ptr<PdfSides> document_;
  bool dropping_ = false;
};

}  // namespace seitwerk
