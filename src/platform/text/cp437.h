// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code page 437, the character set of the text screen, and its mapping to Unicode.
// Program texts are written in UTF-8 in the source and turned into CP437 once with
// cp437(); the terminal turns CP437 cells back into UTF-8 for the tty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace seitwerk {

char32_t cp437ToUnicode(std::uint8_t byte);
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

// UTF-8 text to CP437 bytes; a character without a CP437 form, and every ill-formed
// sequence, becomes '?'.
std::string cp437(std::string_view utf8);
// CP437 bytes to UTF-8.
std::string cp437ToUtf8(std::string_view bytes);
// Raw bytes (a file name, say) for the screen, one cell a character: UTF-8 is decoded,
// a character without a CP437 form and every byte of an ill-formed sequence (overlong
// and surrogate forms included) show as '?'. Control codes stay single cells, which
// the screen shows as their glyphs.
std::string displayCp437(std::string_view bytes);

}  // namespace seitwerk
