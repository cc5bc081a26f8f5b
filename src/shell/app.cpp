// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/app.h"

#include "shell/start_up.h"

#include <ctime>
#include <functional>

#include "platform/kit/message_box.h"
#include "platform/os/program_end.h"
#include "platform/text/screen_text.h"
#include "shell/unprintable_notice.h"

namespace seitwerk {

namespace {

PrintOutcome outcomeOf(JobRefusal refusal) {
  switch (refusal) {
    case JobRefusal::None: return PrintOutcome::Printed;
    case JobRefusal::Formatting: return PrintOutcome::Refused;
    case JobRefusal::NoSuchSheet: return PrintOutcome::NoSuchSheet;
    case JobRefusal::NoListedPage: return PrintOutcome::NoListedPage;
    case JobRefusal::TwoASide: return PrintOutcome::TwoASide;
  }
  return PrintOutcome::Printed;
}

}  // namespace

App::App(const World& world)
    : world_(world),
      keyboard_(world.keyboard, world.printer),
      kit_(world.screen, keyboard_, world.clock, world.speaker),
      screenOperator_(kit_),
      settings_(defaultJobRequest(world.startDirectory)),
      device_(world.printer, world.profile),
      channel_(world.printer, screenOperator_),
      pageImage_(channel_, screenOperator_),
      pageFiles_(settings_, pageBuffer_, screenOperator_, world.environment),
      formatter_(settings_, pageFiles_, screenOperator_),
      printRuns_(settings_, pageFiles_, formatter_, pageImage_, device_, channel_, screenOperator_),
      dialogs_(kit_, settings_),
      editor_(kit_),
      viewers_(editor_, settings_, channel_, world.helpDirectory, world.profile.commandBytes),
      menu_(kit_, settings_, menuActions()) {
  settings_.Encoding = world.encoding;
  settings_.Reading = world.reading;
  settings_.Listing = world.listing;
  settings_.PagesASide = world.pagesASide;
  settings_.LinesPerPage = world.pageSize.lines;
  settings_.ColumnsPerLine = world.pageSize.columns;
  settings_.Syntax = world.syntax;
  settings_.RunStarted = std::time(nullptr);
  if (!world.screenSeen) kit_.setScreenUnseen();
  pageFiles_.setPageNamed(world.pageFileNamed);
  pageFiles_.setPlaceHeld(world.pagePlaceHeld);
  printRuns_.setPaperPath(world.paperPath);
  menu_.setDuplex(world.paperPath.duplex);
  exitSteps_.add([this] { channel_.close(); });
  SyncTickCount(world.clock, ticks_);
}

MenuActions App::menuActions() {
  MenuActions actions;
  actions.selectFile = [this] {
    if (dialogs_.SelectFile()) printRuns_.dropFormatting();
  };
  actions.selectPrintMode = [this] { dialogs_.SelectPrintMode(); };
  actions.selectTabWidth = [this] { dialogs_.SelectTabWidth(); };
  actions.selectMarginTrim = [this] { dialogs_.SelectMarginTrim(); };
  actions.showFile = [this] { viewers_.ShowFile(); };
  actions.printSheet = [this] {
    if (printRuns_.PrintSheet([this] { dialogs_.AskSheetNumber(); })) tellUnprintable();
  };
  actions.printFile = [this] {
    if (printRuns_.PrintFile()) tellUnprintable();
  };
  actions.showHelp = [this] { viewers_.ShowHelp(); };
  actions.printerReady = [this] { return channel_.PrinterReady(1); };
  return actions;
}

// Only the pages placed tell which characters the printer could not print, so the menu
// says so once the run is over.
void App::tellUnprintable() {
  const std::string sentence = unprintableSentence(printRuns_.unprintable());
  if (!sentence.empty()) MessageBoxOfCharacters(kit_, displayCharacters(sentence), "");
}

int App::run() {
  try {
    return runMenu();
  } catch (const EndAtOnce&) {
    endAfterSignal();
    throw;
  }
}

// An end at once ends the job under way as cleanly as it can: the printer is reset and a
// queue's job not yet handed on is dropped, so that no half job lands on paper in
// landscape, and the page files go. Each step is tried on its own: one that fails
// keeps neither the others nor the signal's status from the end.
void App::endAfterSignal() {
  auto attempt = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const std::exception&) {
    }
  };
  const bool jobUnderWay = device_.setUp() || printRuns_.formatted().pageCount > 0;
  if (device_.setUp()) attempt([this] { device_.PrinterReset(); });
  attempt([this] { world_.printer.abandonJob(); });
  if (jobUnderWay) attempt([this] { pageFiles_.DeletePageFiles(); });
}

int App::runMenu() {
  StartUp(kit_, pageImage_);
  kit_.SetMenuHelp([this] { menu_.ShowMenuHelp(); });
  menu_.run();
  Shutdown(kit_, printRuns_.formatted(), shutdownSteps());
  return 0;
}

PrintOutcome App::print(const PrintWithoutMenu& call) {
  try {
    return printJob(call);
  } catch (const EndAtOnce&) {
    endAfterSignal();
    throw;
  }
}

PrintOutcome App::printJob(const PrintWithoutMenu& call) {
  StartUp(kit_, pageImage_);
  printRuns_.setRefeedPrompt(call.refeedPrompt);
  printRuns_.setPasses(call.passes);
  printRuns_.setReprintKept(false);  // the one run of the program
  channel_.setHoldPrompt(call.holdPrompt);
  pageFiles_.setPlaceWait(call.placeWait);
  formatter_.setSourceFault(call.sourceFault);
  // The setup goes out through the printer device, which does not wait for the printer.
  channel_.waitUntilReady();
  if (call.sheet) {
    const std::int16_t sheet = *call.sheet;
    printRuns_.PrintSheet([this, sheet] { settings_.SheetNumber = sheet; });
  } else {
    printRuns_.PrintFile();
  }
  const PrintOutcome outcome = outcomeOf(printRuns_.refusal());
  if (call.runOver) call.runOver();
  Shutdown(kit_, printRuns_.formatted(), shutdownSteps());
  return outcome;
}

ShutdownSteps App::shutdownSteps() {
  ShutdownSteps steps;
  steps.releasePageBuffer = [this] { pageBuffer_.reset(); };
  // Only a printer that was set up is owed the reset: a job refused before its setup
  // sends nothing at all.
  steps.printerReset = [this] {
    if (!device_.setUp()) return;
    device_.PrinterReset();
    channel_.endJob();
  };
  steps.deletePageFiles = [this](const std::function<void()>& closingScreen) {
    pageFiles_.DeletePageFiles(closingScreen);
  };
  return steps;
}

}  // namespace seitwerk
