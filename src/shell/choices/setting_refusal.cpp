// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/setting_refusal.h"

#include "platform/os/exit_status.h"
#include "platform/os/program_end.h"
#include "platform/os/visible_text.h"
#include "platform/text/translation.h"
#include "shell/choices/setting_words.h"

namespace seitwerk {

// Ends the program by throwing ProgramEnd, with the setting worded by its origin: one that starts
// with a dash and holds no colon is an option, one equal to the variable is the variable, and any
// other is a place in a file. The colon test keeps a file named like an option, as in "-x:3", out
// of the first form.
void refuseSetting(const Environment& environment, const std::string& variable, const std::string& why) {
  const std::string origin = environment.origin(variable);
  const std::string value = quotedWord(environment.value(variable));
  std::string named = origin + "=" + value;
  if (origin.starts_with("-") && origin.find(':') == std::string::npos)
    named = origin + " " + value;
  else if (origin != variable)
    named = origin + ": " + settingName(variable) + "=" + value;
  throw ProgramEnd(kRefusedSettingStatus, "seitwerk: " + named + tr(" ist nicht verwendbar: ") + why + ".\n");
}

}  // namespace seitwerk
