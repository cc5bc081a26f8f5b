// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer port seam, standing in for the BIOS printer service: hand one byte to
// the printer and get the status byte back, read the status without sending, flush
// what the target holds back, and end a job (a spooler queue submits it then). A target
// that holds bytes back hands them on when much has gathered, at flush() and endJob().
// sendWhileReady() keeps the byte loop's order (a status query, then the send, for
// every byte) but lets a target that is always ready take a whole run at once.
//
// Status bits as the BIOS reports them: 0x01 time-out, 0x08 I/O error, 0x10 selected,
// 0x20 out of paper, 0x40 acknowledge, 0x80 not busy.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <vector>

#include "platform/text/text_cells.h"
#include "printer/output/printer_facts.h"

namespace seitwerk {

namespace printer_status {
constexpr std::uint8_t TimeOut = 0x01;
constexpr std::uint8_t IoError = 0x08;
constexpr std::uint8_t Selected = 0x10;
constexpr std::uint8_t OutOfPaper = 0x20;
constexpr std::uint8_t Acknowledge = 0x40;
constexpr std::uint8_t NotBusy = 0x80;
// What a ready printer reports.
constexpr std::uint8_t Ready = Selected | NotBusy;
// Selected, and neither I/O error nor out of paper.
constexpr bool isReady(std::uint8_t status) { return (status & 0x38) == Selected; }
}  // namespace printer_status

// How a job's sheets are printed: on one side, or on both with the binding at the short
// edge, so that the back of a landscape sheet lies behind its front as a book page's.
// Two-sided sheets turn over their short edge when their sides are landscape, over their
// long edge when they are upright.
enum class JobSides { OneSided, TwoSidedShortEdge, TwoSidedLongEdge };

// How an output makes the copies that a job asks for.
enum class CopyMaking {
  Sent,     // every copy's bytes are sent, one copy after the other (a device, a file)
  Spooled,  // the job is sent once and the spooler makes the copies
  OneOnly,  // the output holds one copy whatever is asked (a PDF file)
};

// The language a job goes to the printer in: the printer bytes themselves (PCL), or a
// PDF document drawn from them.
enum class JobLanguage { Pcl, Pdf };

// The form in which an output takes a print run's side or a printout's page.
enum class SideForm {
  Bytes,       // the printer bytes, through the channel: a device, a file, a queue in PCL
  Characters,  // the characters, which it draws: a PDF file, a queue in PDF
  Both,        // both, while it cannot tell yet which it will send (a queue whose
               // scheduler could not say the language of the job)
};

// What the jobs of a run ask of the printer besides their bytes: the ticket a spooler
// is handed with each job.
struct JobTicket {
  JobSides sides = JobSides::OneSided;
  int copies = 1;        // each a whole job, collated
  bool upright = false;  // the sides are portrait pages (one page a side)
};

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Function 0: print one character; the status after it.
  virtual std::uint8_t send(std::uint8_t byte) = 0;
  // Function 2: read the status.
  virtual std::uint8_t status() = 0;
  // For each byte in turn: query the status, and when it is ready send the byte. Stops
  // at the first byte whose query or send does not report ready and returns its index
  // (the size of the run when every byte went out); the printer has not taken that
  // byte, which is sent (again) once it is ready. An override must look the same to
  // the printer and report the same index.
  virtual std::size_t sendWhileReady(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (!printer_status::isReady(status())) return i;
      if (!printer_status::isReady(send(static_cast<std::uint8_t>(bytes[i])))) return i;
    }
    return bytes.size();
  }
  // Hands what the target holds back to the printer now; the status after it.
  virtual std::uint8_t flush() { return status(); }
  // One print job is complete.
  virtual void endJob() = 0;
  // True while the target holds bytes of a completed job that it could not hand on (a
  // full disk, a scheduler away); retryDelivery() or, for a target that has no such
  // step, a status query tries again.
  virtual bool holdsUndelivered() const { return false; }
  // Tries again to hand on what holdsUndelivered() says is held: the channel calls it
  // while it waits for the delivery, before each look at the status.
  virtual void retryDelivery() {}
  // True when the last fault is a full disk under the target (a printer file): its
  // out-of-paper status then means that, not paper.
  virtual bool outOfSpace() const { return false; }
  // Why a job that the target handed on may not print whole, or may print again in part
  // (a spooler that lost its answer and cannot account for the job), as lines for the
  // error halt (UTF-8); empty while every job is accounted for.
  virtual std::string deliveryDoubt() const { return {}; }
  // Why the target reports its last fault, where it knows more than the status bits
  // tell (a scheduler that is not there or refuses), as a German sentence without its
  // full stop; empty otherwise.
  virtual std::string faultCause() const { return {}; }
  // The program is ending in the middle of a job: a target that holds the job back (a
  // spooler queue) drops what it has not handed on, so that no half job is printed.
  // A device or a file has handed every byte on already: nothing to do.
  virtual void abandonJob() {}
  // A print run is complete: its last job ends. A target that gathers all the jobs of a
  // run (the passes of a two-pass job) into one document finishes the document here.
  virtual void endRun() { endJob(); }
  // The jobs from now until the run ends are a plain printout (the viewer's: lines
  // ended by CR LF, pages by form feeds, in the printer's own mode), not a print run's
  // sides. A target that lays out the pages itself (a PDF) draws them as the
  // printout's own.
  virtual void beginPrintout() {}
  // The name the jobs from now on go by (the source file's), for a spooler's job list.
  virtual void setJobTitle(std::string_view /*title*/) {}
  // Nobody watches the run (no terminal): a spooler's queue that is stopped but accepts
  // jobs takes them, as lp hands them over, and its scheduler holds them until the queue
  // is started again.
  virtual void setUnwatched() {}
  // A side or a printout's page is about to go out: the form the output takes it in. A
  // queue begins its job here, if it has not, and chooses the job's language.
  virtual SideForm formOfNextSide() { return SideForm::Bytes; }
  // A print run's side as its cells, and a printout's page as its lines, for an output
  // that takes Characters or Both; the printer bytes of either go through send() as ever.
  virtual void takeSide(const CellGrid& /*side*/) {}
  virtual void takePrintoutPage(const std::vector<std::u32string>& /*lines*/) {}
  // Whether an output that takes Characters draws the character; one it does not is
  // drawn as '?'.
  virtual bool drawsCharacter(char32_t /*character*/) { return true; }
  // Whether the jobs go as PDF drawn from the printer bytes (a PDF file, a CUPS queue that
  // takes PDF) rather than as the bytes themselves; for a queue, as its last job went.
  virtual bool drawsPdf() const { return false; }
  // The language the last job that went out was sent in, for the account of a run;
  // before any job, the one the jobs go in as far as the output knows.
  virtual JobLanguage sentLanguage() const { return drawsPdf() ? JobLanguage::Pdf : JobLanguage::Pcl; }
  // What the printer said of itself when the output was opened (printer_facts.h).
  virtual PrinterFacts facts() const { return {}; }
  // The chosen profile's setup and reset, each in one piece. A spooler's queue puts the
  // setup in front of a job that lacks it and sends no job that holds the reset alone
  // (it starts every job fresh); a device or a file takes every byte as it comes.
  virtual void setJobCommands(std::string_view /*setup*/, std::string_view /*reset*/) {}
  // The profile's setup for the viewer's printout. A spooler's queue puts it in front of
  // a printout, in place of the run's setup, so that the printout is printed in its own
  // mode whatever a print run set before; a device or a file takes the printout as it is.
  virtual void setPrintoutSetup(std::string_view /*setup*/) {}
  // What the jobs from now on ask of the printer; a spooler's queue says it with each job.
  virtual void setJobTicket(const JobTicket& /*ticket*/) {}
  virtual CopyMaking copyMaking() const { return CopyMaking::Sent; }
};

}  // namespace seitwerk
