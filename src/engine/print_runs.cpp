#include "engine/print_runs.h"

namespace seitwerk {

namespace {

// Signed 16-bit arithmetic, wrapping like the job's counters.
constexpr std::int16_t add16(std::int16_t a, int b) { return static_cast<std::int16_t>(a + b); }

constexpr int kHeaderRow = 3;
constexpr int kFirstLineRow = 4;
constexpr int kDoneColumn = 55;
constexpr int kDoneRow = 6;

}  // namespace

std::string PageHeader(std::int16_t page) { return "-- " + rightAligned(page, 3) + " --"; }

std::string jobTitle(std::string_view fileName) {
  const std::string name = TrimRight(fileName);
  if (name.empty()) return "(stdin)";
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string::npos || slash + 1 == name.size()) return name;
  return name.substr(slash + 1);
}

PrintRuns::PrintRuns(JobSettings& settings, PageFiles& pageFiles, Formatter& formatter,
                     PageImage& pageImage, PrinterDevice& device, PrinterChannel& channel, Kit& kit)
    : settings_(settings),
      pageFiles_(pageFiles),
      formatter_(formatter),
      pageImage_(pageImage),
      device_(device),
      channel_(channel),
      kit_(kit) {}

bool PrintRuns::PrintFile() {
  channel_.port().setJobTitle(jobTitle(settings_.FileName));
  device_.PrinterSetup();
  if (!formatter_.FormatPages()) return false;  // refused: the formatter has told the operator
  // An empty source has no page to put on a side: the runs would ask for pages outside
  // 1 to n, so none is composed.
  if (settings_.PageCount > 0) {
    switch (settings_.PrintMode) {
      case print_mode::TwoUp: PrintTwoUp(); break;
      case print_mode::FourUp: PrintFourUp(); break;
      case print_mode::Booklet: PrintBooklet(); break;
      default: break;
    }
  }
  showDone();
  return true;
}

bool PrintRuns::PrintSheet(const std::function<void()>& askSheetNumber) {
  askSheetNumber();
  if (settings_.SheetNumber <= 0) return false;
  channel_.port().setJobTitle(jobTitle(settings_.FileName));
  if (settings_.PageCount == 0) {
    device_.PrinterSetup();
    if (!formatter_.FormatPages()) return false;
  }
  bool printed = false;
  switch (settings_.PrintMode) {
    case print_mode::TwoUp: printed = PrintTwoUpSheet(); break;
    case print_mode::FourUp: printed = PrintFourUpSheet(); break;
    case print_mode::Booklet: printed = PrintBookletSheet(); break;
    default: break;
  }
  showDone();
  return printed;
}

// Sides [n-1 | n], [n-3 | n-2], ..., [1 | 2].
void PrintRuns::PrintTwoUp() {
  beginRun();
  std::int16_t p = settings_.PageCount;
  do {
    sendSide(side_columns::WholeFile, add16(p, -1), p);
    p = add16(p, -2);
  } while (!(p < 1));
  endRun();
}

// First pass from the last sheet to the first, [n-3 | n-2], ..., [1 | 2]; second pass
// from the first to the last, [3 | 4], ..., [n-1 | n].
void PrintRuns::PrintFourUp() {
  beginRun();
  const std::int16_t n = settings_.PageCount;
  std::int16_t k = add16(n, -2);
  do {
    sendSide(side_columns::WholeFile, add16(k, -1), k);
    k = add16(k, -4);
  } while (!(k < 1));
  refeed(RefeedPaper::Stack);
  k = 3;
  do {
    sendSide(side_columns::WholeFile, k, add16(k, 1));
    k = add16(k, 4);
  } while (!(k > n));
  endRun();
}

// With h = n div 2: first pass [2 | h+2], [4 | h+4], ..., [h | n]; second pass
// [n-1 | h-1], [n-3 | h-3], ..., [h+1 | 1].
void PrintRuns::PrintBooklet() {
  beginRun();
  const std::int16_t h = static_cast<std::int16_t>(settings_.PageCount / 2);
  std::int16_t k = 2;
  do {
    sendSide(side_columns::BookletFirstPass, k, add16(h, k));
    k = add16(k, 2);
  } while (!(k > h));
  refeed(RefeedPaper::Stack);
  k = add16(h, -1);
  do {
    sendSide(side_columns::WholeFile, add16(h, k), k);
    k = add16(k, -2);
  } while (!(k < 1));
  endRun();
}

bool PrintRuns::PrintTwoUpSheet() {
  beginRun();
  const std::int16_t n = settings_.PageCount;
  const std::int16_t s = settings_.SheetNumber;
  if (add16(n, -1) < s) return false;
  sendSide(side_columns::SingleSheet, s, add16(s, 1));
  endRun();
  return true;
}

bool PrintRuns::PrintFourUpSheet() {
  beginRun();
  const std::int16_t n = settings_.PageCount;
  const std::int16_t s = settings_.SheetNumber;
  if (add16(s, 3) > n) return false;
  sendSide(side_columns::SingleSheet, add16(s, 2), add16(s, 3));
  refeed(RefeedPaper::Sheet);
  sendSide(side_columns::SingleSheet, s, add16(s, 1));
  endRun();
  return true;
}

bool PrintRuns::PrintBookletSheet() {
  beginRun();
  const std::int16_t n = settings_.PageCount;
  const std::int16_t s = settings_.SheetNumber;
  const std::int16_t h = static_cast<std::int16_t>(n / 2);
  if (add16(add16(s, h), 1) > n) return false;
  sendSide(side_columns::BookletSheetFirstSide, add16(s, 1), add16(add16(h, s), 1));
  refeed(RefeedPaper::Sheet);
  sendSide(side_columns::SingleSheet, add16(h, s), s);
  endRun();
  return true;
}

void PrintRuns::placePage(std::int16_t page, HalfColumns columns) {
  settings_.CurrentPage = page;
  pageImage_.AtPrint(columns.header, kHeaderRow, PageHeader(page));
  pageFiles_.ReadPage(settings_.CurrentPage);
  const PageBuffer& lines = pageFiles_.buffer();
  for (int i = 1; i <= settings_.LinesPerPage; ++i)
    pageImage_.AtPrint(columns.line, i + kFirstLineRow - 1, lines.slot(i));
}

void PrintRuns::sendSide(const SideColumns& columns, std::int16_t leftPage, std::int16_t rightPage) {
  if (!passWanted()) return;
  // A look at the keyboard between sides takes an ending signal while the printer is
  // ready and the channel has no reason to look; the keys themselves wait for the menu.
  kit_.keyboard().keyWaiting();
  placePage(rightPage, columns.right);
  placePage(leftPage, columns.left);
  pageImage_.AtPrintFlush();
  pageImage_.AtPrintFree();
}

void PrintRuns::refeed(RefeedPaper paper) {
  // A pass printed alone is a job of its own, ended with the run.
  if (passes_ == PassChoice::Both) {
    channel_.endJob();
    if (refeedPrompt_) refeedPrompt_(paper);
    else RefeedPrompt(kit_, paper);
  }
  pass_ = 2;
}

void PrintRuns::endRun() { channel_.endRun(); }

void PrintRuns::showDone() {
  static const std::string kDone = "  fertig  ";
  kit_.Say(kDoneColumn, kDoneRow, kDone);
}

}  // namespace seitwerk
