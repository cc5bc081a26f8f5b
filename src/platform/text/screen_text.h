// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts for the text screen, whose cells hold one character each: the program's own
// CP437 texts, and raw bytes from outside (a file name) shown as far as they can be.

#include <string>
#include <string_view>

namespace seitwerk {

// CP437 bytes as the characters the screen shows for them: a control code is its
// glyph, NUL stays NUL (a blank on the screen).
char32_t cp437Character(char byte);
std::u32string cp437Characters(std::string_view cp437);

// Raw bytes (a file name, say), one cell a character: UTF-8 is decoded, every byte of
// an ill-formed sequence (overlong and surrogate forms included) and every C1 control
// shows as '?', and a C0 control code or DEL as its CP437 glyph, so that no byte of a
// name reaches the terminal as a command.
std::u32string displayCharacters(std::string_view bytes);

}  // namespace seitwerk
