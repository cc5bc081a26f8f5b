// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two ways the program runs once its call is understood: the menu on the terminal,
// or a print without it. Each opens the printer, builds the system, runs it, and
// whatever way it ends runs the exit steps and leaves the end's text on standard error;
// each returns the exit status.

#include <string>

#include "platform/os/environment.h"
#include "shell/command_line.h"

namespace seitwerk {

struct ProgramPlace {
  std::string startDirectory;  // the current directory at start-up
  std::string helpDirectory;   // where the installed help file lives
};

int runMenu(const CommandLine& commandLine, const Environment& environment, const ProgramPlace& place);
int runPrint(const CommandLine& commandLine, const Environment& environment, const ProgramPlace& place);

}  // namespace seitwerk
