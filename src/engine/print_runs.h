// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print runs: a whole-file job (PrintFile) or the reprint of one sheet of the
// current job (PrintSheet). The print mode's layout gives the sheet plan, the paper
// path's delivery its passes, and the run sends their sides. Every side carries the
// pages its plan puts there, each under a page header, the last in reading order first
// (of a pair the right-half page, then the left); then the side is flushed to the
// printer and the page image freed. Pages are read back
// from their page files just before their lines are placed.
//
// Page numbers, the page count and the sheet number are signed 16-bit values.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formatted_job.h"
#include "engine/formatter.h"
#include "engine/formatting_reach.h"
#include "engine/job_operator.h"
#include "engine/job_refusal.h"
#include "engine/job_request.h"
#include "engine/page_files.h"
#include "engine/page_header.h"
#include "engine/pass_choice.h"
#include "engine/refeed_prompt.h"
#include "engine/sheet_delivery.h"
#include "engine/sheet_plan.h"
#include "printer/page_image.h"
#include "printer/pcl/cell_text.h"
#include "printer/pcl/command_sender.h"

namespace seitwerk {

// The title of a job for the source: the file's own name, without its directories and
// trailing blanks; "(stdin)" when the source is standard input (no name). A job of
// several sources is titled with the first and " + N" for the others.
std::string jobTitle(std::string_view fileName, std::size_t furtherFiles = 0);

class PrintRuns {
 public:
  PrintRuns(const JobRequest& settings, PageFiles& pageFiles, Formatter& formatter, PageImage& pageImage,
            PrinterDevice& device, PrinterChannel& channel, JobOperator& jobOperator);

  // Formatting, the setup, the run of the print mode, "  fertig  ". A source without
  // pages composes no side. A job that is refused once it is formatted (refusal())
  // sends nothing, not even the setup, and is false.
  bool PrintFile();
  // Asks for the sheet (its smallest page number) and prints that one sheet; formats
  // first (then sends the setup) only when nothing is formatted, or only part of a job. A number that is the
  // smallest page of no sheet of the job is refused with a message and sends nothing.
  // True when a sheet went out.
  bool PrintSheet(const std::function<void()>& askSheetNumber);
  // Why the last PrintFile or PrintSheet sent nothing; None when it went out (or, for
  // a reprint, no sheet was asked for).
  JobRefusal refusal() const { return refusal_; }

  // The runs of the print modes, on the formatted job and SheetNumber. A sheet's run is false
  // when the job has no such sheet.
  void PrintTwoUp() { printWholeFile(print_mode::TwoUp); }
  void PrintFourUp() { printWholeFile(print_mode::FourUp); }
  void PrintBooklet() { printWholeFile(print_mode::Booklet); }
  bool PrintTwoUpSheet() { return printOneSheet(print_mode::TwoUp); }
  bool PrintFourUpSheet() { return printOneSheet(print_mode::FourUp); }
  bool PrintBookletSheet() { return printOneSheet(print_mode::Booklet); }

  // Who asks the operator to put the printed paper back into the feeder: the message
  // prompt of RefeedPrompt unless another is given (an empty one restores it).
  void setRefeedPrompt(std::function<void(RefeedPaper)> prompt) { refeedPrompt_ = std::move(prompt); }
  // Which passes go to the printer; with one pass only there is no re-feed to ask for.
  void setPasses(PassChoice passes) { passes_ = passes; }
  // What the output does with the paper, for the delivery of every run from now on.
  void setPaperPath(PaperPath path) { paperPath_ = path; }
  // Whether a reprint's job is kept for the reprints after it (the menu's), and so is
  // formatted whole; otherwise (a print without the menu) it is formatted up to its sheet.
  void setReprintKept(bool kept) { reprintKept_ = kept; }
  // The job of the last formatting; no pages when its source had none, or since the
  // formatting was dropped.
  const FormattedJob& formatted() const { return formatted_; }
  // The next run formats its source anew (another file is chosen).
  void dropFormatting() { formatted_ = FormattedJob{}; }
  // The job whose page files 1 to its page count are there already, as a formatting
  // before would have left them.
  void setFormatted(FormattedJob job) {
    formatted_ = std::move(job);
    unprintable_.clear();
    pagesCounted_.assign(static_cast<std::size_t>(formatted_.pageCount) + 1, false);
  }
  // The characters of the job's pages that the printer could not print, each time one
  // stands on a page printed (a page printed twice counts once), in page order.
  const std::u32string& unprintable() const { return unprintable_; }
  // What the last run sent: none when it sent no side.
  const std::optional<Delivery>& delivered() const { return delivered_; }

 private:
  // Titles the jobs of the run and says what they ask of the printer (their sides and
  // copies), and the sides for the setup.
  void describeJobs();
  // Formats the job afresh; false when the formatter refuses it. Its setup is owed from
  // then until it is sent.
  bool formatJob(const FormattingReach& reach);
  void sendSetup();
  // Records the refusal; for one, tells the operator and is true.
  bool refused(JobRefusal refusal);
  void printWholeFile(char printMode);
  bool printOneSheet(char printMode);
  // The plan goes into the delivery, which keeps its sheets.
  void print(SheetPlan&& plan, RefeedPaper paper);
  void placePage(const PlacedPage& page);
  void sendSide(const DeliveredSide& side);
  // The sides of several copies, one after the other (copyStarts: where each begins): the
  // first copy's are composed and sent, and its bytes sent again for each copy after it.
  void sendCopies(const std::vector<DeliveredSide>& sides, const std::vector<std::size_t>& copyStarts);
  // The paper must be out of the printer (a spooled job submitted) before it can go back
  // into the feeder.
  void refeed(RefeedPaper paper);
  void showDone();
  bool passWanted(std::size_t pass) const { return printsPass(passes_, static_cast<unsigned>(pass)); }

  const JobRequest& settings_;
  PageFiles& pageFiles_;
  Formatter& formatter_;
  PageImage& pageImage_;
  PclCellText cellText_;            // how the profile prints the characters
  std::u32string unprintable_;      // what the printer could not print of the pages placed
  std::vector<bool> pagesCounted_;  // by page number: its unprintable characters are counted
  PrinterDevice& device_;
  PrinterChannel& channel_;
  JobOperator& operator_;
  std::function<void(RefeedPaper)> refeedPrompt_;
  PassChoice passes_ = PassChoice::Both;
  PaperPath paperPath_;
  JobRefusal refusal_ = JobRefusal::None;
  bool setupOwed_ = false;  // the job is formatted and its setup not sent
  bool reprintKept_ = true;
  FormattedJob formatted_;
  std::optional<Delivery> delivered_;
  SheetGeometry geometry_;  // of the plan being printed
};

}  // namespace seitwerk
