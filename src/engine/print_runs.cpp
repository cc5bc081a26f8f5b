// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/print_runs.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/copy_recording.h"
#include "engine/page_text.h"
#include "engine/sheet_layouts.h"
#include "platform/text/field_text.h"
#include "platform/text/translation.h"
#include "platform/text/wrap_mark.h"
#include "printer/pcl/symbol_sets.h"
#include "printer/pcl/text_commands.h"

namespace seitwerk {

namespace {

constexpr int kDoneColumn = 55;
constexpr int kDoneRow = 6;

}  // namespace

std::string jobTitle(std::string_view fileName, std::size_t furtherFiles) {
  const std::string others = furtherFiles > 0 ? " + " + std::to_string(furtherFiles) : "";
  std::string name = TrimRight(fileName);
  if (name.empty()) return "(stdin)" + others;
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < name.size()) name.erase(0, slash + 1);
  return name + others;
}

PrintRuns::PrintRuns(const JobRequest& settings, PageFiles& pageFiles, Formatter& formatter, PageImage& pageImage,
                     PrinterDevice& device, PrinterChannel& channel, JobOperator& jobOperator)
    : settings_(settings),
      pageFiles_(pageFiles),
      formatter_(formatter),
      pageImage_(pageImage),
      device_(device),
      channel_(channel),
      operator_(jobOperator) {}

bool PrintRuns::PrintFile() {
  delivered_.reset();
  refusal_ = JobRefusal::None;
  if (refused(refusalOfLayout(settings_, paperPath_.duplex))) return false;
  if (!formatJob(reachOfWholeFile(settings_))) return false;
  if (refused(refusalOfWholeFile(settings_, formatted_))) return false;
  describeJobs();
  sendSetup();
  // An empty source has no page to put on a side: the runs would ask for pages outside
  // 1 to n, so none is composed.
  if (formatted_.pageCount > 0) printWholeFile(settings_.PrintMode);
  showDone();
  return true;
}

bool PrintRuns::PrintSheet(const std::function<void()>& askSheetNumber) {
  delivered_.reset();
  refusal_ = JobRefusal::None;
  askSheetNumber();
  if (settings_.SheetNumber <= 0) return false;
  if (refused(refusalOfLayout(settings_, paperPath_.duplex))) return false;
  // A job formatted only as far as another run printed lacks the pages of others.
  const bool formatted = formatted_.pageCount > 0 && formatted_.whole;
  if (!formatted && !formatJob(reprintKept_ ? FormattingReach{} : reachOfSheet(settings_))) return false;
  if (refused(refusalOfSheet(settings_, formatted_))) return false;
  describeJobs();
  // A job formatted by a run that was refused has had no setup yet.
  if (setupOwed_) sendSetup();
  const bool printed = printOneSheet(settings_.PrintMode);
  showDone();
  return printed;
}

// A printer that is not ready ends the program here, as the setup would, before the
// job is formatted for it. The formatter tells the operator why it refuses a source.
bool PrintRuns::formatJob(const FormattingReach& reach) {
  device_.checkReady();
  std::optional<FormattedJob> job = formatter_.FormatPages(reach);
  formatted_ = job ? std::move(*job) : FormattedJob{};
  unprintable_.clear();
  pagesCounted_.assign(static_cast<std::size_t>(formatted_.pageCount) + 1, false);
  if (!job) {
    refusal_ = JobRefusal::Formatting;
    return false;
  }
  setupOwed_ = true;
  return true;
}

void PrintRuns::sendSetup() {
  device_.PrinterSetup();
  setupOwed_ = false;
}

// A refused job has sent nothing; the operator is told why.
bool PrintRuns::refused(JobRefusal refusal) {
  refusal_ = refusal;
  if (refusal == JobRefusal::None) return false;
  operator_.tell(refusalNotice(refusal, settings_, formatted_));
  return true;
}

void PrintRuns::describeJobs() {
  const SheetLayout* layout = sheetLayout(settings_.PrintMode);
  const bool duplex = paperPath_.duplex && layout && layout->twoSided;
  // A side of one page is an upright page: its sheets turn over their long edge.
  const bool upright = settings_.PagesASide == 1;
  const JobSides twoSided = upright ? JobSides::TwoSidedLongEdge : JobSides::TwoSidedShortEdge;
  const JobSides sides = duplex ? twoSided : JobSides::OneSided;
  channel_.port().setJobTitle(jobTitle(settings_.FileName, settings_.FurtherFiles.size()));
  channel_.port().setJobTicket({sides, settings_.Copies, upright});
  device_.setJobSides(sides);
  const PrinterProfile& profile = device_.profile();
  cellText_ = PclCellText(symbolSetChoice(profile.kind, profile), profile.commandBytes, profile.emphasis);
  pageImage_.setTextEncoding(cellText_);
  pageImage_.setColours(settings_.Listing.Colour);
}

// The blank pages that pad the job after its last page of text are marked: the
// deliveries leave out the sides that carry nothing else where they can. Only the
// sheets that hold a listed page go out, in the layout's order and passes.
void PrintRuns::printWholeFile(char printMode) {
  const SheetLayout* layout = sheetLayout(printMode);
  if (!layout) return;
  SheetPlan plan = layout->wholeFile(sheetGeometry(settings_), formatted_.pageCount);
  plan.markPadding(formatted_.lastTextPage());
  plan.keepSheetsHolding(settings_.Pages, formatted_.lastTextPage());
  print(std::move(plan), RefeedPaper::Stack);
}

bool PrintRuns::printOneSheet(char printMode) {
  const SheetLayout* layout = sheetLayout(printMode);
  if (!layout) return false;
  std::optional<SheetPlan> sheet =
      layout->oneSheet(sheetGeometry(settings_), formatted_.pageCount, settings_.SheetNumber);
  if (!sheet) return false;
  print(std::move(*sheet), RefeedPaper::Sheet);
  return true;
}

void PrintRuns::print(SheetPlan&& plan, RefeedPaper paper) {
  const bool sendsCopies = channel_.port().copyMaking() == CopyMaking::Sent;
  geometry_ = plan.geometry;
  delivered_ = deliver(std::move(plan), paperPath_, sendsCopies ? settings_.Copies : 1);
  pageImage_.AtPrintSize(static_cast<std::uint16_t>(geometry_.sideColumns()),
                         static_cast<std::uint16_t>(geometry_.sideRows()));
  const std::vector<PrintPass>& passes = delivered_->passes;
  for (std::size_t pass = 0; pass < passes.size(); ++pass) {
    if (pass > 0) refeed(paper);
    if (!passWanted(pass)) continue;
    if (delivered_->copies() > 1)
      sendCopies(passes[pass].sides, delivered_->copyStarts);
    else
      for (const DeliveredSide& side : passes[pass].sides) sendSide(side);
  }
  channel_.endRun();
}

void PrintRuns::sendCopies(const std::vector<DeliveredSide>& sides, const std::vector<std::size_t>& copyStarts) {
  // The last copy is the copy's sides alone; before it, a copy may end on a blank side.
  const std::size_t copySides = sides.size() - copyStarts.back();
  CopyRecording firstCopy(channel_);
  for (std::size_t i = 0; i < copySides; ++i) sendSide(sides[i]);
  firstCopy.stop();
  for (std::size_t copy = 0; copy < copyStarts.size(); ++copy) {
    const std::size_t end = copy + 1 < copyStarts.size() ? copyStarts[copy + 1] : sides.size();
    if (copy > 0) firstCopy.sendAgain([this] { operator_.glanceAtKeys(); });
    for (std::size_t i = copyStarts[copy] + copySides; i < end; ++i) sendSide(sides[i]);
  }
}

void PrintRuns::placePage(const PlacedPage& placed) {
  const std::int16_t page = placed.number;
  const PagePlace& place = placed.place;
  pageFiles_.ReadPage(page);
  const PageBuffer& lines = pageFiles_.buffer();
  // An output that draws the characters says which it draws; the printer's bytes are
  // the profile's symbol sets.
  PrinterPort& port = channel_.port();
  const bool drawn = channel_.formOfNextSide() == SideForm::Characters;
  const std::function<bool(char32_t)> prints = [&](char32_t character) {
    return drawn ? port.drawsCharacter(character) : cellText_.prints(character);
  };
  // A drawing cannot obey the commands that a text passed raw carries: it leaves them
  // out, as the printer prints nothing of them.
  const bool commandsOut = drawn && device_.profile().commandBytes == TextCommandBytes::Raw;
  if (settings_.Listing.Frames)
    placeFrame(pageImage_, device_.profile(), place.lineColumn, place.firstLineRow, geometry_.page.columns,
               geometry_.page.lines);
  std::u32string unprintable;
  // A file's name, which holds no control code, prints as the text's characters do.
  if (const auto header = headerOver(settings_.Listing.Header, formatted_, page, place, geometry_.page.columns))
    placeCharacters(pageImage_, header->column, place.headerRow, header->text, prints, unprintable);
  for (int i = 1; i <= geometry_.page.lines; ++i) {
    const std::string_view line = lines.slot(i);
    const std::string_view text = withoutWrapMark(line);
    const int row = place.firstLineRow + i - 1;
    placeCharacters(pageImage_, place.lineColumn, row, commandsOut ? withoutPrinterCommands(text) : text, prints,
                    unprintable);
    if (goesOnNextLine(line))
      placeWrapArrow(pageImage_, place.lineColumn + geometry_.page.columns, row, device_.profile().commandBytes);
  }
  const auto index = static_cast<std::size_t>(page);
  if (index < pagesCounted_.size() && !pagesCounted_[index]) {
    pagesCounted_[index] = true;
    unprintable_ += unprintable;
  }
}

void PrintRuns::sendSide(const DeliveredSide& side) {
  // A look at the keyboard between sides takes an ending signal while the printer is
  // ready and the channel has no reason to look; the keys themselves wait for the menu.
  operator_.glanceAtKeys();
  if (side) {
    // The pages from the last in reading order to the first: the right-hand page of a
    // pair before the left.
    const std::vector<PlacedPage> pages = side->placed(geometry_);
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) placePage(*page);
  } else {
    pageImage_.AtPrint(1, 1, "");  // a blank grid: its rows go out empty
  }
  pageImage_.AtPrintFlush();
  pageImage_.AtPrintFree();
}

void PrintRuns::refeed(RefeedPaper paper) {
  // A pass printed alone is a job of its own, ended with the run.
  if (passes_ == PassChoice::Both) {
    channel_.endJob();
    if (refeedPrompt_)
      refeedPrompt_(paper);
    else
      RefeedPrompt(operator_, paper);
  }
}

void PrintRuns::showDone() {
  static const std::string kDone = tr("  fertig  ");
  operator_.showProgress(kDoneColumn, kDoneRow, kDone);
}

}  // namespace seitwerk
