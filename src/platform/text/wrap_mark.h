// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mark of a wrapped line: U+0084 as the last character of a page line says that
// its source line goes on on the next page line. The decoding gives no C1 control code,
// so no character of a source can fake it; it takes no column (character_columns.h).
// The outputs show it beside the line, outside its text columns.

#include <string_view>

namespace seitwerk {

inline constexpr char32_t kWrapMarkCode = 0x84;
inline constexpr std::string_view kWrapMark = "\xC2\x84";  // in UTF-8

// The page line goes on on the next one.
inline bool goesOnNextLine(std::string_view line) { return line.ends_with(kWrapMark); }

// The page line without its wrap mark.
inline std::string_view withoutWrapMark(std::string_view line) {
  return goesOnNextLine(line) ? line.substr(0, line.size() - kWrapMark.size()) : line;
}

}  // namespace seitwerk
