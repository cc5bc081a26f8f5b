// Seitwerk: prints text files on a DeskJet in landscape, two pages a sheet side.
// main() takes the printer and the terminal, runs the system, and whatever way it
// ends, runs the exit steps, gives the terminal back and leaves the end's text on the
// console.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "engine/deskjet.h"
#include "platform/clock.h"
#include "platform/os/environment.h"
#include "platform/os/program_end.h"
#include "platform/printer_port/open_printer_port.h"
#include "platform/terminal/terminal.h"
#include "shell/app.h"

namespace {

std::string currentDirectory() {
  std::error_code error;
  const auto path = std::filesystem::current_path(error);
  return error ? std::string(".") : path.string();
}

// The installed help file: beside the program's own prefix, where it was installed,
// or in the source tree for a program run from its build directory.
std::string helpDirectory() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  const fs::path candidates[] = {
      error ? fs::path() : exe.parent_path().parent_path() / "share" / "seitwerk",
      SEITWERK_DATA_DIR,
      SEITWERK_SOURCE_DATA_DIR,
  };
  for (const fs::path& dir : candidates)
    if (!dir.empty() && fs::exists(dir / "seitwerk.doc", error)) return dir.string();
  return SEITWERK_DATA_DIR;
}

}  // namespace

int main() {
  using namespace seitwerk;
  ProcessEnvironment environment;
  SystemClock clock;

  std::unique_ptr<PrinterPort> printer;
  try {
    printer = openPrinterPort(environment.value("SEITWERK_PRINTER"), clock, kPrinterSetupBytes);
  } catch (const ProgramEnd& refused) {
    std::cerr << refused.consoleText();
    return refused.status();
  }

  int status = 0;
  std::string consoleText;
  try {
    Terminal terminal(clock);
    TextScreen screen;
    terminal.attach(screen);
    TtyKeyboard keyboard(terminal, clock);
    TerminalSpeaker speaker(terminal);
    App app(World{screen, keyboard, clock, speaker, *printer, environment, currentDirectory(),
                  helpDirectory()});
    try {
      status = app.run();
    } catch (const ProgramEnd& end) {
      status = end.status();
      consoleText = end.consoleText();
    } catch (const std::exception& fault) {
      status = 70;
      consoleText = std::string("seitwerk: interner Fehler: ") + fault.what() + "\n";
    }
    app.runExitSteps();
    terminal.restore();
  } catch (const ProgramEnd& end) {
    status = end.status();
    consoleText += end.consoleText();
  }
  std::cout << consoleText << std::flush;
  return status;
}
