// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text that names things (file names, paths, what a library reported) on its way to
// the console, where a terminal would take a control byte in it for a command.
//
// Printable characters pass as they are. Every byte below 0x20, DEL, the C1 controls
// (U+0080 to U+009F) and every byte that is not part of well-formed UTF-8 (overlong
// forms, surrogates and code points past U+10FFFF included) are written as \xHH. The
// result holds no control byte and is well-formed UTF-8; making it visible again
// changes nothing.

#include <string>
#include <string_view>

namespace seitwerk {

// A name or any other piece of text that goes into a message.
std::string visibleName(std::string_view bytes);
// A whole console text: the same, with its line feeds kept as line ends.
std::string visibleConsoleText(std::string_view text);
// A word of the user's (a word of the call, a variable's value) in double quotes, as a
// message names it: one longer than 60 characters cut after them, at a character's end,
// and marked so with "…".
std::string quotedWord(std::string_view word);

}  // namespace seitwerk
