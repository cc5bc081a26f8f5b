// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The complete jobs of a CUPS queue on their way to the scheduler. A job is created
// (Create-Job), then its bytes are streamed as its document (Send-Document); it states
// its sides, its copies and, as PDF, the pages as drawn (orientation-requested,
// print-scaling none, the paper as media). A job whose language was still open is given
// it now, and its sides drawn first where it goes as PDF.
//
// A job not taken is kept, and offered again, the oldest first, at every deliver(). A
// job whose submission failed after it was made is looked up first (by id and uuid): one
// the scheduler holds whole (the answer was lost) or has completed is taken, and not
// printed twice; one it does not hold goes again; one it holds without all of its
// document, or without saying its size (job-k-octets is optional), is cancelled and
// goes again once the cancel is confirmed. A job that may print in part, or has (a
// cancel refused, a job aborted or completed with less than was sent), is never sent
// again: it is taken with a doubt. Every failure closes the connection; the next
// request connects again, so a restarted scheduler is found.

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/paper/paper_size.h"
#include "platform/pdf/pdf_rendering.h"
#include "printer/output/cups_job_format.h"
#include "printer/output/cups_queue_client.h"
#include "printer/output/job_spool.h"
#include "printer/output/printer_port.h"
#include "printer/output/side_spool.h"

namespace seitwerk {

// A complete job, as it waits to be submitted.
struct CupsJob {
  // What its spool holds: printer bytes whose language is still to be chosen (with the
  // sides' characters beside them), printer bytes to go as PCL, or the PDF document
  // drawn from the sides.
  enum class Content { Undecided, Pcl, Pdf };
  JobSpool bytes;
  SideSpool sides;  // while Undecided
  Content content = Content::Undecided;
  std::string preamble;   // sent in front of the bytes; empty for none
  bool printout = false;  // drawn as a printout's pages, upright
  std::string title;
  JobTicket request;
};

class CupsJobSubmission {
 public:
  static constexpr const char* kRawFormat = "application/vnd.cups-raw";
  static constexpr const char* kPdfFormat = "application/pdf";

  // What a job whose language is still open needs: the language the queue takes now
  // (none while the scheduler cannot say), and the drawing for one that goes as PDF.
  struct Drawing {
    PaperSize paper = PaperSize::A4;
    std::function<std::optional<CupsJobFormat>()> chooseFormat;
    std::function<PdfRendering&()> rendering;
  };

  CupsJobSubmission(CupsQueueClient& client, Drawing drawing);

  void add(CupsJob job);
  // Submits the jobs not taken yet; false while that fails. Throws ProgramEnd (status 2)
  // when the queue refuses an attribute or value that a job asks for; that job is dropped.
  bool deliver();
  bool holdsUndelivered() const { return !unsent_.empty(); }
  // Drops the jobs not taken yet; one half submitted is cancelled unless it is whole.
  void abandon();
  // True when the job taken last turned out aborted or stopped; then it is forgotten.
  bool lastJobFailed();

  // Why the last deliver() failed where a job at the scheduler is the cause (one it holds
  // in part and does not let cancel); empty otherwise.
  const std::string& jobFault() const { return jobFault_; }
  // Why a job taken may not print whole, or may print again in part, as lines for the
  // error halt; empty while every job is accounted for.
  const std::string& doubt() const { return doubt_; }
  // The language of the last job the scheduler took; none before one.
  std::optional<JobLanguage> sentLanguage() const;

 private:
  // What the scheduler has under a job id.
  struct JobAtScheduler {
    bool found = false;
    std::string uuid;
    int documents = 0;
    int state = 0;                  // job-state
    std::optional<int> kiloOctets;  // job-k-octets: the size of its documents
  };

  // Draws the job's sides as a PDF document that takes the place of its bytes; false
  // when it has no page.
  bool draw(CupsJob& job);
  // Submits the job, drawn first if it goes as PDF; true when it is through (or had
  // nothing to print).
  bool submit(CupsJob& job);
  // None when the scheduler gives no clear answer.
  std::optional<JobAtScheduler> askJob(int jobId);
  // Settles the job half submitted as above; false while the scheduler cannot say.
  bool settleHalfSubmitted();
  // The job half submitted is the scheduler's now, with the doubt about it (none: whole).
  void takeHalfSubmitted(std::string doubt);
  // Why the job half submitted may not print whole: what the scheduler does with it
  // and the size it holds.
  // What the scheduler did with a job that may have printed in part.
  enum class Fate { ReportsPrinted, ReportsAborted, RefusesToCancel };
  std::string doubtAbout(const JobAtScheduler& job, Fate fate) const;

  CupsQueueClient& client_;
  Drawing drawing_;
  std::deque<CupsJob> unsent_;  // complete jobs the scheduler has not taken yet
  int lastJobId_ = 0;
  // A job made at the scheduler whose submission failed: its document may or may not have
  // arrived. While queued, it is unsent_.front().
  struct HalfSubmitted {
    int jobId = 0;
    std::string uuid;
    bool queued = false;
    std::size_t documentSize = 0;  // the bytes its document was sent with
    JobLanguage language = JobLanguage::Pcl;
  } halfSubmitted_;
  std::optional<JobLanguage> sentLanguage_;
  std::string jobFault_;
  std::string doubt_;
};

}  // namespace seitwerk
