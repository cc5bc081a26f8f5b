#pragma once
// Code page 437, the character set of the text screen, and its mapping to Unicode.
// Program texts are written in UTF-8 in the source and turned into CP437 once with
// cp437(); the terminal turns CP437 cells back into UTF-8 for the tty.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace seitwerk {

char32_t cp437ToUnicode(std::uint8_t byte);
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

// UTF-8 text to CP437 bytes; a character without a CP437 form becomes '?'.
std::string cp437(std::string_view utf8);
// CP437 bytes to UTF-8.
std::string cp437ToUtf8(std::string_view bytes);
// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

// Raw bytes (a file name, say) for the screen: valid UTF-8 whose characters all have
// a CP437 form is converted; anything else passes byte for byte.
std::string displayCp437(std::string_view bytes);

}  // namespace seitwerk
