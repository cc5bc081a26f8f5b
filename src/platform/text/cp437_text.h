// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One character of a source text as CP437 bytes for the formatter: the character's own
// byte where CP437 has it, a plain look-alike for the typographic characters, and '?'
// for anything else, so that no character is dropped and each takes one column (the
// ellipsis takes three).

#include <cstdint>
#include <string>
#include <string_view>

namespace seitwerk {

void appendCp437Text(std::string& out, char32_t codePoint);

// The character's own CP437 byte, with no look-alike: for a text read from CP437,
// whose every character goes back to the byte it came from. '?' for any other.
void appendCp437Character(std::string& out, char32_t codePoint);

// The plain character of one column that stands for a typographic one (the quotes, the
// dashes, the no-break spaces); 0 for any other.
char plainLookAlike(char32_t codePoint);

// A line of well-formed UTF-8 as CP437 bytes in its columns (character_columns.h): each
// character as its own CP437 byte, else as a look-alike of one column (quotes, dashes,
// the no-break spaces), else '?'; a wide character as '?' and a blank; a mark that
// joins a character, and a style mark (text_style.h), add nothing.
void appendCp437Columns(std::string& out, std::string_view utf8);

}  // namespace seitwerk
