// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A setting whose value cannot be used, from an option of the call or its variable: the
// program ends before anything is printed, as for a bad call.

#include <string>

#include "platform/os/environment.h"

namespace seitwerk {

// Ends the program with exit status 2 and a German message that names the value with
// where it came from (Environment::origin): `seitwerk: SEITWERK_DUPLEX="ja" ist nicht
// verwendbar: WHY.` for the variable, `seitwerk: --duplex "ja" ist ...` for an option,
// `seitwerk: FILE:LINE: DUPLEX="ja" ist ...` for a line of a configuration file. A long
// value is quoted cut, as the call's words are (quotedWord).
[[noreturn]] void refuseSetting(const Environment& environment, const std::string& variable, const std::string& why);

}  // namespace seitwerk
