// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/field_text.h"

#include <algorithm>

namespace seitwerk {

// Fits texts to fixed-width fields; only the space counts as a blank here, so tabs and line ends
// stay.
std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

// Clamping comes before the cast, which would turn a negative n into a huge size.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::clamp(n, 0, 255)), ' '); }

std::string rightAligned(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

}  // namespace seitwerk
