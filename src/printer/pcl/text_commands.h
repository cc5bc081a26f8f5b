// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer commands that a text passed raw carries on purpose (--steuerzeichen), as
// a PCL printer takes them: ESC and what follows it in PCL's syntax. An output that draws
// the characters (a PDF) cannot obey them, so it leaves them out, as the printer prints
// nothing of them; the bytes of transparent print data are glyphs, as the printer
// prints them.

#include <string>
#include <string_view>

namespace seitwerk {

// The line (UTF-8) without its printer commands.
std::string withoutPrinterCommands(std::string_view line);

}  // namespace seitwerk
