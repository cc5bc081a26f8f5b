// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a run of the program ends: its exit status and the text left on standard error.

#include <functional>
#include <string>

namespace seitwerk {

struct ProgramOutcome {
  int status = 0;
  std::string consoleText;
};

// Runs the body; an end of the program at once (ProgramEnd) gives its status and text,
// any other fault that reaches here status 70 and an internal-error text.
ProgramOutcome runToOutcome(const std::function<ProgramOutcome()>& body);

// Writes the text to standard error, every byte of a name in it visible, none a command
// to the terminal; gives the status.
int leaveOutcome(const ProgramOutcome& outcome);

}  // namespace seitwerk
