// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A CUPS queue as the printer. A spooler prints a job only once it is complete, so the
// bytes of one job are spooled (in little memory, the rest in a file) and submitted as
// one job at endJob(), streamed to the scheduler; nothing is submitted for an empty job.
//
// A job goes in the language the queue takes (cups_job_format.h), chosen as it is
// submitted. In PCL (application/vnd.cups-raw) a job that does not begin with the
// printer setup (the job preamble) is sent with it in front once the setup has been
// seen, since the printer may reset between jobs; the viewer's printout is sent with
// the printout's own setup in front instead (setPrintoutSetup). In PDF (application/pdf) the job's
// sides are drawn from their characters, as they come, as a document of one landscape
// page a side, and the document is spooled and sent asking for the pages as drawn:
// orientation-requested landscape, print-scaling none and the paper as media; a job
// without a page is not sent, nor one that holds the profile's reset alone
// (setJobCommands). The language is chosen at a job's first byte or side, or, when the
// scheduler cannot say then, as the job is submitted: the job then takes its sides in
// both forms, the bytes and the characters (side_spool.h), and is drawn then. Every job states its sides, so that none takes the queue's
// default.
//
// The status comes from the queue's printer-state, printer-state-reasons and
// printer-is-accepting-jobs: a ready answer is kept for a quarter second, any other is
// asked again at every query, so that a waiting operator sees the change at once.
// A job that failed (aborted or stopped) and a scheduler that cannot be reached read as
// an I/O error; so does a job that could not be submitted, which is kept and offered
// again at every retryDelivery() until the scheduler takes it (cups_job_submission.h:
// also what is done with a job whose answer was lost). A status query never submits.
//
// The scheduler is spoken to through the program's own IPP client, and through libcups
// only when it asks for encryption or an authentication that only libcups gives
// (ipp/scheduler_transport.h). The PDF module is loaded when the first job is to go as
// PDF (at once when SEITWERK_FORMAT says pdf, or when the queue asked at start-up takes
// PDF, so that a missing module or font is refused then).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ipp/ipp_message.h"
#include "platform/ipp/ipp_transport.h"
#include "platform/paper/paper_size.h"
#include "platform/pdf/pdf_rendering.h"
#include "platform/screen/clock.h"
#include "printer/output/cups_job_format.h"
#include "printer/output/cups_job_submission.h"
#include "printer/output/cups_queue_client.h"
#include "printer/output/job_spool.h"
#include "printer/output/output_format.h"
#include "printer/output/printer_port.h"
#include "printer/output/side_spool.h"

namespace seitwerk {

// The status bits for what the queue reports.
struct CupsQueueState {
  int printerState = 3;  // IPP printer-state: 3 idle, 4 processing, 5 stopped
  bool accepting = true;
  std::vector<std::string> reasons;
};
std::uint8_t biosStatusFromQueue(const CupsQueueState& state);
// The state as a run that nobody watches sees it: a stopped queue that accepts jobs is
// one to hand them to (the scheduler holds them), as for lp.
CupsQueueState unwatchedView(CupsQueueState state);

// What a queue's answer to Get-Printer-Attributes says of the printer. The delivery is
// that of the first output tray that states one, else that of output-bin-default.
PrinterFacts printerFactsFrom(const ipp::Message& answer);

// A job title as IPP takes it (a name of at most 255 bytes of UTF-8): bytes that are no
// UTF-8 and control characters become '?', and a longer title is cut at a character.
std::string ippJobName(std::string_view title);

// What a default destination that cannot be found at start-up does: refuse the program,
// or read as a printer that is not ready (an I/O error) until it is found.
enum class MissingDefault { Refuse, Await };

// How the jobs of a queue that takes PDF are drawn.
struct CupsPdfJobs {
  OutputFormat format = OutputFormat::Auto;  // SEITWERK_FORMAT
  PaperSize paper = PaperSize::A4;
  // Opens the drawing when it is first needed; the PDF module when none is given.
  std::function<std::shared_ptr<PdfRendering>()> openRendering;
};

class CupsPrinterPort : public PrinterPort {
 public:
  static constexpr std::int64_t kStatusCacheMs = 250;
  static constexpr const char* kRawFormat = CupsJobSubmission::kRawFormat;
  static constexpr const char* kPdfFormat = CupsJobSubmission::kPdfFormat;

  // An empty queue name is the default destination; an empty server the one that
  // CUPS_SERVER or the client configuration names (a host name or a socket path).
  // Throws ProgramEnd when the destination is not known to a scheduler that answers, when
  // there is no default destination to find (unless it is awaited), or when the scheduler
  // needs libcups and it is missing; also when the jobs are to go as PDF and the PDF
  // module or its font is missing.
  CupsPrinterPort(const std::string& queue, Clock& clock, std::string_view jobPreamble,
                  const std::string& server = {}, CupsPdfJobs pdf = {},
                  MissingDefault missingDefault = MissingDefault::Refuse);
  // The same through a transport of the caller's, asking as this user.
  CupsPrinterPort(const std::string& queue, Clock& clock, std::string_view jobPreamble,
                  std::unique_ptr<ipp::Transport> transport, std::string user, CupsPdfJobs pdf = {},
                  MissingDefault missingDefault = MissingDefault::Refuse);
  CupsPrinterPort(const CupsPrinterPort&) = delete;
  CupsPrinterPort& operator=(const CupsPrinterPort&) = delete;

  // A byte handed over joins the job: the spooler has it, so the send itself never
  // reports a fault (a fault there would make the channel send the byte twice).
  std::uint8_t send(std::uint8_t byte) override;
  // A run joins the job at once while the queue reads as ready.
  std::size_t sendWhileReady(std::string_view bytes) override;
  std::uint8_t status() override;
  // Nothing to hand on before the job's end: the last status, without asking again (the
  // program flushes before every wait for a key, and a scheduler far away may be slow).
  std::uint8_t flush() override { return cached_ && !spoolFault_ ? *cached_ : status(); }
  // Throws ProgramEnd (status 2) when the queue refuses what the job asks for (its sides).
  void endJob() override;
  bool holdsUndelivered() const override { return submission_.holdsUndelivered(); }
  // Offers the jobs not taken yet again. Throws ProgramEnd (status 2) as endJob() does.
  void retryDelivery() override;
  // The spool file found its disk full: the output waits for room there.
  bool outOfSpace() const override { return spoolFault_; }
  // The scheduler's fault as the transport tells it, or the queue's (stopped, not
  // accepting), as found by the last query.
  std::string faultCause() const override { return faultCause_; }
  // Set once the scheduler took a job that it may not print whole, or may print again
  // in part (a lost answer it cannot account for); that job is not sent again.
  std::string deliveryDoubt() const override { return submission_.doubt(); }
  // The job being gathered and the jobs not taken yet are dropped: nothing half done
  // reaches the paper.
  void abandonJob() override;
  // The title of the jobs ended from now on; "seitwerk" until one is given.
  void setJobTitle(std::string_view title) override;
  void setUnwatched() override { unwatched_ = true; }
  // The setup given here takes the place of the job preamble given at construction.
  void setJobCommands(std::string_view setup, std::string_view reset) override;
  // The setup a printout in PCL is sent with in front.
  void setPrintoutSetup(std::string_view setup) override { printoutSetup_ = setup; }

  // What the queue said of itself at start-up; nothing while its scheduler did not answer.
  PrinterFacts facts() const override { return facts_; }
  // The job under way is the viewer's printout: a PDF job is drawn as its own pages.
  void beginPrintout() override { printout_ = true; }
  // Begins the job if it has not begun: in the form of its language.
  SideForm formOfNextSide() override;
  void takeSide(const CellGrid& side) override;
  void takePrintoutPage(const std::vector<std::u32string>& lines) override;
  // For a job in PDF, whether its font draws the character.
  bool drawsCharacter(char32_t character) override { return rendering().draws(character); }
  // What the jobs ended from now on ask for: their sides (one-sided until told
  // otherwise), and more than one copy as copies, collated.
  void setJobTicket(const JobTicket& request) override { request_ = request; }
  CopyMaking copyMaking() const override { return CopyMaking::Spooled; }

  const std::string& queue() const { return client_.queue(); }
  // The language of the queue's jobs as it was last chosen (at start-up, then for each job).
  std::optional<CupsJobFormat> jobFormat() const { return jobFormat_; }
  bool drawsPdf() const override { return jobFormat_ == CupsJobFormat::Pdf; }
  // As the last job the scheduler took went; before one, as the jobs would go now.
  JobLanguage sentLanguage() const override;

 private:
  // The scheduler that CUPS_SERVER or the client configuration names (or the server
  // given), with the user who asks it, read from the configuration once.
  struct ConfiguredScheduler {
    std::unique_ptr<ipp::Transport> transport;
    std::string user;
  };
  static ConfiguredScheduler configuredScheduler(const std::string& server);
  CupsPrinterPort(const std::string& queue, Clock& clock, std::string_view jobPreamble,
                  ConfiguredScheduler scheduler, CupsPdfJobs pdf, MissingDefault missingDefault);

  // What asking for the queue gave: what it says of itself once it is found, else why it
  // cannot be used (nothing said: a named queue whose scheduler does not answer yet).
  struct Lookup {
    std::optional<PrinterFacts> facts;
    std::string why;
    bool defaultMissing = false;  // no scheduler, or none with a default queue
  };
  Lookup findDestination();
  // The language of the jobs from what the queue says (none: it could not say).
  std::optional<CupsJobFormat> formatFor(const std::optional<PrinterFacts>& facts);
  // Whether the queue is known; an awaited default queue is looked for again.
  bool knowsDestination();
  std::uint8_t askQueue();
  // The language the queue's jobs go in now, the queue asked again; none while the
  // scheduler cannot say.
  std::optional<CupsJobFormat> chooseFormat();
  PdfRendering& rendering();
  // Offers the jobs not taken yet to the scheduler; false while that fails.
  bool deliver();
  void takeIntoJob(std::string_view bytes);
  // A job's first byte: its language is chosen, and a PDF job's drawing begins.
  void beginJob();

  CupsQueueClient client_;
  Clock& clock_;
  CupsPdfJobs pdf_;
  std::shared_ptr<PdfRendering> rendering_;
  std::optional<CupsJobFormat> jobFormat_;
  PrinterFacts facts_;
  bool destinationKnown_ = true;
  bool unwatched_ = false;  // false while a default queue awaited is not found
  std::string preamble_;
  std::string printoutSetup_;
  std::string reset_;
  std::string title_ = "seitwerk";
  JobTicket request_;
  bool preambleSeen_ = false;
  bool printout_ = false;  // the job under way is a printout
  std::string carry_;      // the job's last bytes, to find the preamble across pieces
  bool spoolFault_ = false;

  JobSpool job_;     // the job being gathered
  SideSpool sides_;  // its sides' characters, while its language is open
  bool jobBegun_ = false;
  CupsJob::Content gathered_ = CupsJob::Content::Undecided;  // what job_ holds
  bool jobHasPreamble_ = false;
  CupsJobSubmission submission_;
  std::string deliveryFault_;  // the transport's, when the last delivery failed
  std::optional<std::uint8_t> cached_;
  std::string faultCause_;
  std::int64_t cachedAt_ = 0;
  // Draws the PDF job being gathered into job_; goes first, before what it draws with.
  std::unique_ptr<PdfRenderer> renderer_;
};

}  // namespace seitwerk
