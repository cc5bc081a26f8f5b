// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/program_outcome.h"

#include <exception>
#include <iostream>

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "platform/text/translation.h"

namespace seitwerk {

// Reduces a run to a status and a text, whether the body returns or throws, so that leaveOutcome
// can write the text at the end. A thrown object that is neither a ProgramEnd nor a std::exception
// passes through uncaught.
ProgramOutcome runToOutcome(const std::function<ProgramOutcome()>& body) {
  try {
    return body();
  } catch (const ProgramEnd& end) {
    return {end.status(), end.consoleText()};
  } catch (const std::exception& fault) {
    return {kInternalFaultStatus, std::string(tr("seitwerk: interner Fehler: ")) + fault.what() + "\n"};
  }
}

int leaveOutcome(const ProgramOutcome& outcome) {
  std::cerr << visibleConsoleText(outcome.consoleText) << std::flush;
  return outcome.status;
}

}  // namespace seitwerk
