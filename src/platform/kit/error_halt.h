// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kit's error halt: shows the current error at the top of the screen and ends the
// program with the error code as exit status (throws ProgramEnd, whose console text
// repeats the halt screen, so it stays readable after the terminal is given back).

#include <string>

#include "platform/kit/kit.h"

namespace seitwerk {

// The kit's text for an error code (CP437).
std::string kitErrorText(int code);
[[noreturn]] void ErrorHalt(Kit& kit);

}  // namespace seitwerk
