// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The upper halves of the code pages behind the laser's symbol sets, byte 128 first, as
// glibc's iconv maps them (scripts/symbol_set_tables.sh writes them); 0 where the code
// page leaves a byte undefined, and for the control codes of the ISO set. Their lower
// halves are ASCII.

#include <array>

namespace seitwerk::symbol_set_tables {

extern const std::array<char32_t, 128> kWindows1252;  // Latin 1 with €, PCL 19U
extern const std::array<char32_t, 128> kWindows1250;  // Latin 2, PCL 9E
extern const std::array<char32_t, 128> kWindows1253;  // Greek, PCL 9G
extern const std::array<char32_t, 128> kWindows1251;  // Cyrillic, PCL 9R
extern const std::array<char32_t, 128> kIso8859_9;    // Latin 5 (Turkish), PCL 5N

}  // namespace seitwerk::symbol_set_tables
