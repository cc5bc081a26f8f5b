// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <optional>

#include "platform/os/program_end.h"
#include "platform/screen/clock.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_charset.h"
#include "platform/terminal/terminal_signals.h"
#include "shell/app.h"
#include "shell/choices/start_choices.h"
#include "shell/program_outcome.h"
#include "shell/program_world.h"
#include "shell/programs.h"

namespace seitwerk {

// Start-up choices are made first, so a refusal returns its own status before any Terminal exists.
// The screen, keyboard and speaker are then built around one Terminal, gathered in a World and run
// by the App. However the run ends, its status and text collect in one outcome, which is written
// only after the try block has destroyed the terminal.
int runMenu(const CommandLine& commandLine, const Environment& environment, const ProgramPlace& place) {
  SystemClock clock;
  int refusedStatus = 0;
  const StartCall call{MissingDefault::Await, commandLine.namesPrinter()};
  std::optional<StartChoices> chosen = chooseAtStart(environment, clock, call, refusedStatus);
  if (!chosen) return refusedStatus;

  ProgramOutcome outcome;
  try {
    Terminal terminal(clock, TerminalCharset(localeCodeset(environment)));
    TextScreen screen;
    terminal.attach(screen);
    TtyKeyboard keyboard(terminal, clock);
    TerminalSpeaker speaker(terminal);
    World world = programWorld(screen, keyboard, clock, speaker, *chosen, environment, place);
    App app(world);
    applyCommandLine(commandLine, isSourceDescriptor(STDIN_FILENO), app.settings());
    outcome = runToOutcome([&app] { return ProgramOutcome{app.run(), ""}; });
    app.runExitSteps();
    terminal.restore();
  } catch (const ProgramEnd& end) {
    // A ProgramEnd from app.run() is already an outcome by now; this one came from the set-up or
    // the steps after the run. Its status replaces the run's, while its text follows it.
    outcome.status = end.status();
    outcome.consoleText += end.consoleText();
  }
  return leaveOutcome(outcome);
}

}  // namespace seitwerk
