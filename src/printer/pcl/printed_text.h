// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text's own bytes on their way to a PCL printer. A byte that the printer would
// take as a command or a control code must not act as one, or ESC E in a text resets
// the printer and a PJL line reconfigures it: every code below 32 but ¶ and § (0x14,
// 0x15, which print as they are), and DEL. Such a byte is printed as the profile says
// (TextCommandBytes); its glyph goes out as one byte of transparent print data,
// ESC & p 1 X in front of it, and takes its own column.

#include <string>
#include <string_view>

#include "printer/pcl/printer_profile.h"

namespace seitwerk {

inline constexpr std::string_view kTransparentByte = "\x1B&p1X";

bool actsAsCommand(unsigned char byte);

// The text's bytes as they go to the printer in a stream of their own.
std::string printedText(std::string_view text, TextCommandBytes commandBytes);

}  // namespace seitwerk
