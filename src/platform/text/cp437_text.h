// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One character of a source text as CP437 bytes for the formatter: the character's own
// byte where CP437 has it, a plain look-alike for the typographic characters, and '?'
// for anything else, so that no character is dropped and each takes one column (the
// ellipsis takes three).

#include <cstdint>
#include <string>

namespace seitwerk {

void appendCp437Text(std::string& out, char32_t codePoint);

// The character's own CP437 byte, with no look-alike: for a text read from CP437,
// whose every character goes back to the byte it came from. '?' for any other.
void appendCp437Character(std::string& out, char32_t codePoint);

}  // namespace seitwerk
