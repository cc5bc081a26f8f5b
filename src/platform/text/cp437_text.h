// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text's characters as CP437 bytes in their columns, as a printer's PC-8 prints them:
// each character its own CP437 byte, a typographic one its plain look-alike, and '?'
// for anything else, so that no character is dropped.

#include <cstdint>
#include <string>
#include <string_view>

namespace seitwerk {

// The plain character of one column that stands for a typographic one (the quotes, the
// dashes, the no-break spaces); 0 for any other.
char plainLookAlike(char32_t codePoint);

// A line of well-formed UTF-8 as CP437 bytes in its columns (character_columns.h): each
// character as its own CP437 byte, else as a look-alike of one column (quotes, dashes,
// the no-break spaces), else '?'; a wide character as '?' and a blank; a mark that
// joins a character, and a style mark (text_style.h), add nothing.
void appendCp437Columns(std::string& out, std::string_view utf8);

}  // namespace seitwerk
