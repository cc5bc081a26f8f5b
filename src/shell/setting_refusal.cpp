// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/setting_refusal.h"

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"

namespace seitwerk {

// Turns an unusable setting into a ProgramEnd that carries the exit status and the German message,
// with the value passed through quotedWord first.
void refuseSetting(const std::string& name, const std::string& value, const std::string& why) {
  throw ProgramEnd(kUnusablePrinterStatus,
                   "seitwerk: " + name + "=" + quotedWord(value) + " ist nicht verwendbar: " + why + ".\n");
}

}  // namespace seitwerk
