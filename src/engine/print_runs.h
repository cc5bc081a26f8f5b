#pragma once
// The print runs: a whole-file job (PrintFile) or the reprint of one sheet of the
// current job (PrintSheet), laid out for the print mode. Every side of a sheet carries
// two pages, each under a page header: the right-half page is placed first, then the
// left, then the side is flushed to the printer and the page image freed. Pages are
// read back from their page files just before their lines are placed.
//
// Page numbers, the page count and the sheet number are signed 16-bit values; every
// loop tests its condition after the side, so its body runs at least once.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/formatter.h"
#include "engine/job_settings.h"
#include "engine/page_files.h"
#include "engine/pass_choice.h"
#include "engine/refeed_prompt.h"
#include "platform/kit/kit.h"
#include "printer/page_image.h"
#include "printer/pcl/command_sender.h"

namespace seitwerk {

// "-- " + the page number right-aligned in 3 + " --".
std::string PageHeader(std::int16_t page);
// The title of a job for the source: the file's own name, without its directories and
// trailing blanks; "(stdin)" when the source is standard input (no name).
std::string jobTitle(std::string_view fileName);

// Where a half of a side puts its header (row 3) and its lines (rows 4 on).
struct HalfColumns {
  int header;
  int line;
};
struct SideColumns {
  HalfColumns left;
  HalfColumns right;
};

namespace side_columns {
constexpr SideColumns WholeFile{{65, 3}, {165, 100}};
constexpr SideColumns BookletFirstPass{{5, 1}, {100, 95}};
constexpr SideColumns SingleSheet{{71, 3}, {171, 100}};
constexpr SideColumns BookletSheetFirstSide{{1, 1}, {95, 95}};
}  // namespace side_columns

class PrintRuns {
 public:
  PrintRuns(JobSettings& settings, PageFiles& pageFiles, Formatter& formatter, PageImage& pageImage,
            PrinterDevice& device, PrinterChannel& channel, Kit& kit);

  // Setup, formatting, the run of the print mode, "  fertig  ". A source without pages
  // composes no side; a source the formatter refuses ends the job before the run
  // (false).
  bool PrintFile();
  // Asks for the sheet (its smallest page number) and prints that one sheet; formats
  // first (after the setup) only when nothing is formatted. True when a sheet went out.
  bool PrintSheet(const std::function<void()>& askSheetNumber);

  void PrintTwoUp();
  void PrintFourUp();
  void PrintBooklet();
  // False when the job has no such sheet.
  bool PrintTwoUpSheet();
  bool PrintFourUpSheet();
  bool PrintBookletSheet();

  // Who asks the operator to put the printed paper back into the feeder: the message
  // box of RefeedPrompt unless another prompt is given (an empty one restores it).
  void setRefeedPrompt(std::function<void(RefeedPaper)> prompt) { refeedPrompt_ = std::move(prompt); }
  // Which passes go to the printer; with one pass only there is no re-feed to ask for.
  void setPasses(PassChoice passes) { passes_ = passes; }

 private:
  void placePage(std::int16_t page, HalfColumns columns);
  void sendSide(const SideColumns& columns, std::int16_t leftPage, std::int16_t rightPage);
  // The paper must be out of the printer (a spooled job submitted) before it can go back
  // into the feeder.
  void refeed(RefeedPaper paper);
  void endRun();
  void showDone();
  void beginRun() { pass_ = 1; }
  bool passWanted() const {
    return passes_ == PassChoice::Both || (passes_ == PassChoice::FirstOnly) == (pass_ == 1);
  }

  JobSettings& settings_;
  PageFiles& pageFiles_;
  Formatter& formatter_;
  PageImage& pageImage_;
  PrinterDevice& device_;
  PrinterChannel& channel_;
  Kit& kit_;
  std::function<void(RefeedPaper)> refeedPrompt_;
  PassChoice passes_ = PassChoice::Both;
  int pass_ = 1;  // the pass the run is in
};

}  // namespace seitwerk
