// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PDF file as the printer: it takes each side as its characters and draws it as a
// PDF page, one landscape page a printed side; a printout's pages (the viewer's) as
// pages of their own, portrait. The printer bytes (the setup, the reset) mean nothing
// to it. Every print run (all its passes, in the order printed) becomes the
// whole file: it is written beside the file under a temporary name and put in its
// place when the run ends, so the file holds the last complete run and never half a
// document. A new file is 0666 less the umask, as other tools make a user's document;
// one that replaces a regular file takes that file's mode. A job without printed rows
// (the printer setup alone, the reset) leaves the file as it is.
//
// Always ready, as a file target is: a failed write keeps its bytes, reports an I/O
// error (and out of paper on a full disk) and is tried again at the next status query.

#include <cstdint>
#include <string>
#include <string_view>

#include <memory>

#include "platform/os/file_descriptor.h"
#include "platform/paper/paper_size.h"
#include "platform/pdf/pdf_rendering.h"
#include "printer/output/printer_port.h"

namespace seitwerk {

class PdfPrinterPort : public PrinterPort {
 public:
  // Draws with the rendering (the PDF module's, or one linked in). Throws ProgramEnd
  // (status 2) when the file's directory cannot take the file, or when a device node, a
  // FIFO or a socket stands under the name: only a file, or a link, is replaced. The
  // file itself is not touched before a run ends.
  PdfPrinterPort(const std::string& path, PaperSize paper, std::shared_ptr<PdfRendering> rendering);
  bool drawsPdf() const override { return true; }
  // A run is ended by endRun(), which reports a drawing that failed. What is left when
  // the port goes (a run not ended, as the program ends at a fault, or one not yet put
  // in place) is dropped, without throwing: the file keeps the last whole run.
  ~PdfPrinterPort() override;
  PdfPrinterPort(const PdfPrinterPort&) = delete;
  PdfPrinterPort& operator=(const PdfPrinterPort&) = delete;

  std::uint8_t send(std::uint8_t byte) override;
  std::size_t sendWhileReady(std::string_view bytes) override;
  std::uint8_t status() override;
  std::uint8_t flush() override;
  // A pass ends: a side begun is drawn; the document stays open for the run's next pass.
  void endJob() override;
  void endRun() override;
  SideForm formOfNextSide() override { return SideForm::Characters; }
  void takeSide(const CellGrid& side) override { printer_->drawSide(side); }
  void takePrintoutPage(const std::vector<std::u32string>& lines) override { printer_->drawPrintoutPage(lines); }
  bool drawsCharacter(char32_t character) override { return rendering_->draws(character); }
  // A PDF file holds one copy of the run, however many are asked.
  CopyMaking copyMaking() const override { return CopyMaking::OneOnly; }
  // A run whose document could not be written whole yet, or not put in place.
  bool holdsUndelivered() const override { return finished_; }
  bool outOfSpace() const override { return (fault_ & printer_status::OutOfPaper) != 0; }
  // The run's document is dropped and the file left as it was.
  void abandonJob() override;

 private:
  static constexpr std::size_t kWriteOutSize = 64 * 1024;

  void collect(std::string_view pdfBytes);
  bool openTemporary();
  void takeModeOfReplaced() const;
  bool writeOut();
  // Once all the run's bytes are written: the document takes the file's place.
  bool complete();
  std::uint8_t currentStatus() const;
  void removeTemporary();

  std::string path_;
  std::shared_ptr<PdfRendering> rendering_;
  std::unique_ptr<PdfRenderer> printer_;
  std::string temporary_;  // the run's document until it is complete
  FileDescriptor fd_;
  std::string pending_;     // PDF bytes not yet written
  bool finished_ = false;   // the run has ended; the file is put in place once written
  std::uint8_t fault_ = 0;  // the fault bits of the last failed write
};

}  // namespace seitwerk
