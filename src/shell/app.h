#pragma once
// The running system: every part created once and wired together by reference. main()
// builds it on the real terminal and printer; tests build it on scripted ones.

#include <memory>
#include <string>

#include "engine/deskjet.h"
#include "engine/formatter.h"
#include "engine/job_settings.h"
#include "engine/page_buffer.h"
#include "engine/page_files.h"
#include "engine/print_runs.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/kit/editor/editor.h"
#include "platform/kit/kit.h"
#include "platform/os/environment.h"
#include "platform/os/exit_steps.h"
#include "platform/os/timer_ticks.h"
#include "platform/printer_port.h"
#include "platform/speaker.h"
#include "platform/text_screen.h"
#include "printer/page_image.h"
#include "printer/printer_channel.h"
#include "shell/dialogs.h"
#include "shell/main_menu.h"
#include "shell/viewers.h"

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
};

class App {
 public:
  explicit App(const World& world);

  // Start-up, the main menu, and after "Ende" the shutdown: returns 0. A fatal end
  // leaves as ProgramEnd; then runExitSteps() is due. A termination signal's end
  // (SignalEnd) resets the printer, drops a queue's unsent job and deletes the page
  // files on its way out.
  int run();
  void runExitSteps() { exitSteps_.runAll(); }

  Kit& kit() { return kit_; }
  JobSettings& settings() { return settings_; }
  TimerTicks& ticks() { return ticks_; }

 private:
  MenuActions menuActions();
  int runMenu();
  void endAfterSignal();

  World world_;
  ExitSteps exitSteps_;
  TimerTicks ticks_;
  Kit kit_;
  JobSettings settings_;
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
