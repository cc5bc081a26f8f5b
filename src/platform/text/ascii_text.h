#pragma once
// ASCII texts as protocols and settings compare them: letters in any case, blanks
// around a value.

#include <string>
#include <string_view>

namespace seitwerk {

// The text with A to Z as a to z; every other byte as it is.
std::string lowered(std::string_view text);
// The text without the blanks (any of `blanks`) at its front and its back.
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t\r\n");

}  // namespace seitwerk
