// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts cut and padded for the fixed fields of a text screen or a page.

#include <string>
#include <string_view>

namespace seitwerk {

// A text without its trailing blanks.
std::string TrimRight(std::string_view text);
// A text of n blanks: none for n <= 0, at most 255.
std::string Blanks(int n);
// A number right-aligned in a field of at least that width.
std::string rightAligned(long value, int width);

}  // namespace seitwerk
