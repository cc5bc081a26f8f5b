// SPDX-License-Identifier: GPL-3.0-or-later
// A print without the menu: the same system as the menu's, on a screen that nobody
// sees, with the operator's prompts as lines on the terminal and the progress on
// standard error.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/formatter.h"
#include "engine/job_refusal.h"
#include "platform/os/exit_status.h"
#include "platform/os/file_descriptor.h"
#include "platform/os/program_end.h"
#include "platform/os/run_time_error.h"
#include "platform/os/visible_text.h"
#include "platform/screen/clock.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/text/translation.h"
#include "platform/text/utf8.h"
#include "shell/app.h"
#include "shell/choices/start_choices.h"
#include "shell/line_prompts.h"
#include "shell/print_summary.h"
#include "shell/program_outcome.h"
#include "shell/program_world.h"
#include "shell/programs.h"
#include "shell/progress_line.h"
#include "shell/unprintable_notice.h"

namespace seitwerk {

namespace {

// Ends the program through its own steps once a termination signal has asked for it.
void takeEndRequest() {
  if (const int signal = TerminalSignals::takeEndRequest(); signal != 0) throw SignalEnd(signal);
}

// Nobody types at a print without the menu: any widget that asks for a key is
// answered with Esc at once (the notices a job can show, of the page limit and of cut
// lines, then close and their text goes to standard error instead).
// Its looks between sides and pages are also where a termination signal's request to
// end is taken, as the terminal's keyboard takes it in the menu.
class NoOperatorKeyboard : public Keyboard {
 public:
  bool keyWaiting() override {
    takeEndRequest();
    return false;
  }
  Key readKey() override { return keys::Esc; }
  bool takeEscape() override {
    takeEndRequest();
    return false;
  }
};

class SilentSpeaker : public Speaker {
 public:
  void tone(int, int) override {}
};

// Whether the named source can be opened, before any printer is touched; its run-time
// error number otherwise. Opened without waiting, so that a FIFO with no writer yet
// does not hold the check.
int sourceOpenError(const std::string& name) {
  const FileDescriptor source(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  return source ? 0 : systemErrorCode(errno);
}

bool isDirectory(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A printed text that a DOS end mark ended early: the rest of its file is not printed.
std::string_view endedEarlyText() {
  return tr(
      "seitwerk: der Text endet beim Zeichen 26 (Strg+Z, dem DOS-Dateiende) vor dem Ende der Datei; "
      "der Rest wird nicht gedruckt.\n");
}

// How the run ends for a source given to it that cannot be read, at start-up or when its
// turn comes: a directory is refused, a source that is not there is one status however
// its path fails (as in the menu), any other fault is its run-time error, the file
// named each way.
ProgramEnd unreadableSource(const std::string& name, int error) {
  if (isDirectory(name))
    return ProgramEnd(kUsageStatus,
                      tr("seitwerk: \"") + visibleName(name) + tr("\" ist ein Verzeichnis und keine Datei.\n"));
  const bool missing = error == error_code::FileNotFound || error == error_code::PathNotFound;
  return ProgramEnd(missing ? kMissingSourceStatus : error, "seitwerk: " + runTimeErrorMessage(error, name) + "\n");
}

int refuse(const std::string& why) {
  std::cerr << "seitwerk: " << why << "\n";
  return kUsageStatus;
}

// A call that cannot be printed as it stands, found before anything is opened: its
// exit status, or 0.
int refusedBeforeStart(const CommandLine& commandLine) {
  if (commandLine.readsStandardInput() && ::isatty(STDIN_FILENO))
    return refuse(
        tr("die Standardeingabe ist ein Terminal: bitte DATEI angeben oder den Text über eine "
           "Pipe geben."));
  // Every file is opened before anything is formatted or printed: one that cannot be
  // refuses the whole run.
  std::vector<std::string> files;
  if (commandLine.file) files.push_back(*commandLine.file);
  files.insert(files.end(), commandLine.moreFiles.begin(), commandLine.moreFiles.end());
  for (const std::string& file : files) {
    if (file == "-") continue;
    const int error = isDirectory(file) ? kUsageStatus : sourceOpenError(file);
    if (error != 0) {
      const ProgramEnd refused = unreadableSource(file, error);
      std::cerr << refused.consoleText();
      return refused.status();
    }
  }
  return 0;
}

// N stacks cannot be fed back in one order: copies of a run of two passes by hand are
// refused, once the start-up has found that the printer does not print both sides.
void refuseCopiesByHand(const CommandLine& commandLine, const PaperPath& paperPath) {
  if (commandLine.copies.value_or(1) > 1 && commandLine.twoPassMode() && !paperPath.duplex)
    throw ProgramEnd(
        kUsageStatus,
        tr("seitwerk: -n/--kopien über 1 geht nicht in einem Modus mit zwei Durchgängen von Hand, denn "
           "mehrere Stapel lassen sich nicht in einer Reihenfolge wieder einlegen; auf einem Drucker, der "
           "beide Seiten bedruckt, mit Duplex drucken (--duplex ja) oder seitwerk für jede Kopie einmal "
           "aufrufen.\n"));
}

// A run by hand of two passes asks between them: without a terminal it is refused,
// once the start-up has found that the printer does not print both sides itself.
void refuseWithoutTerminal(const CommandLine& commandLine, const PaperPath& paperPath, bool haveTerminal) {
  const bool asksBetweenPasses = commandLine.twoPassMode() && commandLine.passes == PassChoice::Both &&
                                 !paperPath.duplex;
  if (asksBetweenPasses && !haveTerminal)
    throw ProgramEnd(kUsageStatus,
                     tr("seitwerk: ein Modus mit zwei Durchgängen braucht ein Terminal für die Frage zwischen den "
                        "Durchgängen; ohne Terminal jeden Durchgang für sich drucken: erst --durchgang 1, "
                        "dann --durchgang 2.\n"));
}

// How the job ended: for one that went out (or had nothing to print) the summary line,
// after the notice of a text that its end mark ended early, and status 0; else why
// nothing was printed and status 2.
ProgramOutcome outcomeOf(PrintOutcome outcome, const CommandLine& commandLine, const App& app,
                         const StartChoices& chosen) {
  const FormattedJob& job = app.formatted();
  switch (outcome) {
    case PrintOutcome::Printed: {
      PrintSummary summary = summaryOfJob(app.settings(), job, app.delivered(), commandLine.passes);
      summary.printer = chosen.printerName;
      summary.language = chosen.printer->sentLanguage();
      if (chosen.printer->copyMaking() == CopyMaking::OneOnly) summary.copies = 1;
      summary.profile = chosen.pcl;
      summary.unprintable = static_cast<int>(app.unprintable().size());
      return {0, (app.textEndedEarly() ? std::string(endedEarlyText()) : std::string()) + summaryLine(summary)};
    }
    case PrintOutcome::Refused:
      return {kUsageStatus, tr("seitwerk: die Datei ergibt mehr als ") + std::to_string(Formatter::kPageLimit) +
                                tr(" Seiten; es wird nichts gedruckt.\n")};
    case PrintOutcome::NoSuchSheet: {
      const std::string sheets = sheetFirstPagesPhrase(app.settings(), job);
      return {kUsageStatus, tr("seitwerk: der Auftrag hat ") + std::to_string(job.pageCount) +
                                tr(" Seiten und kein Blatt mit der kleinsten Seite ") +
                                std::to_string(commandLine.sheet.value_or(0)) +
                                (sheets.empty() ? "" : "; " + sheets) + tr("; es wird nichts gedruckt.\n")};
    }
    case PrintOutcome::TwoASide:
      return {kUsageStatus, "seitwerk: " + twoASidePhrase(app.settings()) + tr("; es wird nichts gedruckt.\n")};
    case PrintOutcome::NoListedPage:
      return {kUsageStatus,
              tr("seitwerk: der Text hat ") + std::to_string(job.lastTextPage()) +
                  tr(" Seiten, und keine davon steht in der Liste von --seiten; es wird nichts gedruckt.\n")};
  }
  return {};
}

// What a job says on standard error of the lines that lost text past the limit.
std::string cutLinesText(int cutLines) {
  if (cutLines == 0) return "";
  return "seitwerk: " + cutLinesPhrase(cutLines) + tr(" zu lang und gekürzt; --umbruch druckt sie ganz.\n");
}

// What a job says on standard error of the characters the printer could not print.
std::string unprintableText(const std::u32string& unprintable) {
  if (unprintable.empty()) return "";
  return "seitwerk: " + unprintableSentence(unprintable) + "\n";
}

}  // namespace

int runPrint(const CommandLine& commandLine, const Environment& environment, const ProgramPlace& place) {
  const FileDescriptor terminal(LinePrompts::openTerminal());
  if (const int refused = refusedBeforeStart(commandLine)) return refused;

  // A termination signal asks for the end; it is taken at the next look at the keys or
  // while a prompt waits, and the job ends through its own steps. No tty is handed back.
  TerminalSignals signals(TerminalHandover{});
  SystemClock clock;
  int refusedStatus = 0;
  StartCall call{MissingDefault::Refuse, commandLine.namesPrinter()};
  call.passByPass = commandLine.passes != PassChoice::Both;
  call.checkPaperPath = [&](const PaperPath& path) {
    refuseCopiesByHand(commandLine, path);
    refuseWithoutTerminal(commandLine, path, static_cast<bool>(terminal));
  };
  std::optional<StartChoices> chosen = chooseAtStart(environment, clock, call, refusedStatus);
  if (!chosen) return refusedStatus;
  PrinterPort& printer = *chosen->printer;
  if (!terminal) printer.setUnwatched();

  TextScreen screen;
  // A run that the printer prints on both sides says so in front of its progress.
  const bool duplexRun = commandLine.twoPassMode() && chosen->paperPath.duplex;
  ProgressLine progress(screen, STDERR_FILENO, duplexRun ? "Duplex" : "");
  if (::isatty(STDERR_FILENO)) screen.setChangeListener([&progress](bool) { progress.update(); });
  LinePrompts prompts(clock, terminal.get(), terminal.get(), STDERR_FILENO);
  prompts.setBeforePrompt([&progress] { progress.finish(); });
  prompts.setWhileWaiting(takeEndRequest);
  prompts.setUnwatchedWait(commandLine.waitSeconds.value_or(LinePrompts::kDefaultUnwatchedWaitSeconds));
  NoOperatorKeyboard keyboard;
  SilentSpeaker speaker;
  World world = programWorld(screen, keyboard, clock, speaker, *chosen, environment, place);
  world.screenSeen = false;
  App app(world);
  applyCommandLine(commandLine, commandLine.readsStandardInput(), app.settings());

  PrintWithoutMenu print;
  print.sheet = commandLine.sheet;
  print.passes = commandLine.passes;
  print.refeedPrompt = [&prompts](RefeedPaper paper) { prompts.refeed(paper); };
  print.holdPrompt = [&prompts, &app, &printer](int statusClass, bool diskFull) {
    return prompts.holdPrinter(
        statusClass, [&app] { return app.printerStatusClass(); }, diskFull, printer.faultCause());
  };
  print.placeWait = [&prompts](const std::string& directory, const PageFiles::PlaceTake& take) {
    return prompts.waitForPageFiles(directory, take);
  };
  // The progress ends where the run ends; whatever way the program ends, it ends
  // before the end's own steps change the screen.
  auto endProgress = [&screen, &progress] {
    screen.setChangeListener(nullptr);
    progress.finish();
  };
  print.runOver = endProgress;
  // A source that could be read at start-up and cannot be when its turn comes ends the
  // run as the start-up would have ended it; nothing has been sent by then.
  print.sourceFault = [](int code, const std::string& name) { throw unreadableSource(name, code); };
  const ProgramOutcome outcome = runToOutcome([&] {
    const PrintOutcome printed = app.print(print);
    ProgramOutcome ended = outcomeOf(printed, commandLine, app, *chosen);
    if (printed == PrintOutcome::Printed)
      ended.consoleText.insert(0, cutLinesText(app.formatted().cutLines) + unprintableText(app.unprintable()));
    return ended;
  });
  endProgress();
  app.runExitSteps();
  return leaveOutcome(outcome);
}

}  // namespace seitwerk
