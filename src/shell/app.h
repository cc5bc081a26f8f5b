// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running system: every part created once and wired together by reference. main()
// builds it on the real terminal and printer; tests build it on scripted ones.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/formatted_job.h"
#include "engine/formatter.h"
#include "engine/job_request.h"
#include "engine/page_buffer.h"
#include "engine/page_files.h"
#include "engine/pass_choice.h"
#include "engine/print_runs.h"
#include "engine/sheet_geometry.h"
#include "platform/kit/kit.h"
#include "platform/os/environment.h"
#include "platform/os/exit_steps.h"
#include "platform/screen/clock.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/speaker.h"
#include "platform/screen/text_screen.h"
#include "platform/screen/timer_ticks.h"
#include "printer/channel/printer_channel.h"
#include "printer/output/printer_flushing_keyboard.h"
#include "printer/output/printer_port.h"
#include "printer/page_image.h"
#include "printer/pcl/command_sender.h"
#include "printer/pcl/printer_profile.h"
#include "shell/dialogs.h"
#include "shell/main_menu.h"
#include "shell/screen_operator.h"
#include "shell/start_up.h"
#include "shell/viewers.h"
#include "viewer/editor.h"

namespace seitwerk {

// What the system runs on.
struct World {
  TextScreen& screen;
  Keyboard& keyboard;
  Clock& clock;
  Speaker& speaker;
  PrinterPort& printer;
  const Environment& environment;
  std::string startDirectory;  // the current directory at start-up
  std::string helpDirectory;   // where the installed help file lives
  // The printer's setup and reset commands.
  PrinterProfile profile = printerProfile(PclProfile::DeskJet, PaperSize::A4);
  // The character set of the sources.
  SourceEncoding encoding = SourceEncoding::Auto;
  // Told the name of every page file about to be written (for an end at once that
  // must remove them without the program's own steps).
  PageFiles::PageNamed pageFileNamed = {};
  // Told what the run holds of the place of the page files, for the same end.
  PageFiles::PlaceHeld pagePlaceHeld = {};
  // Whether anybody looks at the screen; a print without the menu shows none of it.
  bool screenSeen = true;
  // What the output does with the paper: duplex, and the order of one-pass runs.
  PaperPath paperPath = {};
  // How listings are laid out.
  ListingOptions listing = {};
  int pagesASide = 2;      // of a sheet
  PageSize pageSize = {};  // a page's lines and columns
  // How the sources' own emphasis reads.
  SourceReading reading = {};
  // How the sources are highlighted.
  SourceSyntax syntax = {};
};

// A print without the menu: what to print, and the prompts that stand in for the
// screen's (empty ones keep the screen's).
struct PrintWithoutMenu {
  std::optional<std::int16_t> sheet;  // a sheet as "Blatt" prints it, else the whole file
  PassChoice passes = PassChoice::Both;
  std::function<void(RefeedPaper)> refeedPrompt;
  PrinterChannel::HoldPrompt holdPrompt;
  PageFiles::PlaceWait placeWait;
  // Ends the program for a source that the formatting cannot open.
  Formatter::SourceFault sourceFault;
  // Called once the run is over, before the end's steps clear the screen: what the
  // screen shows from then on is no progress of the job.
  std::function<void()> runOver;
};

enum class PrintOutcome {
  Printed,       // the job went out (an empty source prints nothing and counts here)
  Refused,       // the formatter refused the source (too many pages)
  NoSuchSheet,   // the job has no sheet with that smallest page number
  NoListedPage,  // the job has none of the pages listed for it
  TwoASide,      // the mode lays two pages on each side, and the sheets hold another number
};

class App {
 public:
  explicit App(const World& world);

  // Start-up, the main menu, and after "Ende" the shutdown: returns 0. A fatal end
  // leaves as ProgramEnd; then runExitSteps() is due. An end at once (EndAtOnce: a
  // termination signal, or the operator leaving a terminal too small) resets the
  // printer, drops a queue's unsent job and deletes the page files on its way out.
  int run();
  void runExitSteps() { exitSteps_.runAll(); }
  // The kit's set-up, the job, and then the steps of "Ende": the printer reset and the
  // page files deleted. The screen is drawn as for the menu but not looked at. A fatal
  // end leaves as ProgramEnd, as from run().
  PrintOutcome print(const PrintWithoutMenu& call);

  int printerStatusClass() { return channel_.PrinterStatus(); }
  // The last job's text stopped at a DOS end mark before its source did.
  bool textEndedEarly() const { return formatter_.endedBeforeSource(); }
  // What the last run sent to the printer; none when it sent no side.
  const std::optional<Delivery>& delivered() const { return printRuns_.delivered(); }
  // The job of the last formatting.
  const FormattedJob& formatted() const { return printRuns_.formatted(); }
  const std::u32string& unprintable() const { return printRuns_.unprintable(); }

  Kit& kit() { return kit_; }
  JobRequest& settings() { return settings_; }
  const JobRequest& settings() const { return settings_; }
  TimerTicks& ticks() { return ticks_; }

 private:
  MenuActions menuActions();
  // The message box of the characters that the run's printer could not print, if any.
  void tellUnprintable();
  int runMenu();
  PrintOutcome printJob(const PrintWithoutMenu& call);
  void endAfterSignal();
  ShutdownSteps shutdownSteps();

  World world_;
  ExitSteps exitSteps_;
  TimerTicks ticks_;
  PrinterFlushingKeyboard keyboard_;
  Kit kit_;
  ScreenOperator screenOperator_;
  JobRequest settings_;
  std::unique_ptr<PageBuffer> pageBuffer_;
  PrinterDevice device_;
  PrinterChannel channel_;
  PageImage pageImage_;
  PageFiles pageFiles_;
  Formatter formatter_;
  PrintRuns printRuns_;
  Dialogs dialogs_;
  Editor editor_;
  Viewers viewers_;
  MainMenu menu_;
};

}  // namespace seitwerk
