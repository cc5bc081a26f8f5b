// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ASCII texts as protocols and settings compare them: letters in any case, blanks
// around a value.

#include <string>
#include <string_view>

namespace seitwerk {

// The text with A to Z as a to z; every other byte as it is.
std::string lowered(std::string_view text);
// Whether the texts are the same but for the case of A to Z.
bool sameWord(std::string_view a, std::string_view b);
// The text without the blanks (any of `blanks`) at its front and its back.
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t\r\n");

}  // namespace seitwerk
