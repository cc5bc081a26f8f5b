// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/ascii_text.h"

namespace seitwerk {

// Handles ASCII byte by byte, independent of the locale; trimmed returns a view into the caller's
// text, so that text must outlive it.
std::string lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool sameWord(std::string_view a, std::string_view b) { return a.size() == b.size() && lowered(a) == lowered(b); }

std::string_view trimmed(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  // Without this return, substr would throw for a text of blanks only.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace seitwerk
