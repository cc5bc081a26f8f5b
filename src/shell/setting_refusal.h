// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A setting from the environment (or the option that stands in front of it) whose value
// cannot be used: the program ends before anything is printed, as for a bad call.

#include <string>

namespace seitwerk {

// Ends the program with exit status 2 and `seitwerk: NAME="VALUE" ist nicht verwendbar:
// WHY.`; a long value is quoted cut, as the call's words are (quotedWord).
[[noreturn]] void refuseSetting(const std::string& name, const std::string& value, const std::string& why);

}  // namespace seitwerk
