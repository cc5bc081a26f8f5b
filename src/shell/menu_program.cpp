#include <unistd.h>

#include <iostream>
#include <optional>

#include "platform/clock.h"
#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_signals.h"
#include "shell/app.h"
#include "shell/start_choices.h"
#include "shell/programs.h"

namespace seitwerk {

int runMenu(const CommandLine& commandLine, const Environment& environment, const ProgramPlace& place) {
  SystemClock clock;
  int refusedStatus = 0;
  std::optional<StartChoices> chosen = chooseAtStart(environment, clock, refusedStatus);
  if (!chosen) return refusedStatus;
  PrinterPort& printer = *chosen->printer;

  int status = 0;
  std::string consoleText;
  try {
    Terminal terminal(clock);
    TextScreen screen;
    terminal.attach(screen);
    TtyKeyboard keyboard(terminal, clock);
    TerminalSpeaker speaker(terminal);
    App app(World{screen, keyboard, clock, speaker, printer, environment, place.startDirectory,
                  place.helpDirectory, chosen->profile, chosen->encoding, TerminalSignals::removeOnEndAtOnce});
    applyCommandLine(commandLine, isSourceDescriptor(STDIN_FILENO), app.settings());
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
  // Names in the text may hold any byte; none reaches the terminal as a command.
  std::cerr << visibleConsoleText(consoleText) << std::flush;
  return status;
}

}  // namespace seitwerk
