// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many columns of a page line or a screen a character takes, by a table of our
// own rather than the C library's wcwidth (which asks the locale): an East Asian wide
// or full-width character, and an emoji, takes two; a combining mark, a variation
// selector and a zero-width space take none (they join the character before them);
// so does a C1 control code, which a text holds only as its own marks (text_style.h);
// every other character takes one.

#include <cstddef>
#include <string_view>

namespace seitwerk {

int characterColumns(char32_t codePoint);

// One character of well-formed UTF-8 text at byte `at`: its bytes and its columns (a
// byte that starts no character takes one column). A whole style mark is one step of
// no column.
struct ColumnStep {
  std::size_t length;
  std::size_t columns;
};
// The step at a byte beyond ASCII.
ColumnStep columnStepBeyondAscii(std::string_view utf8, std::size_t at);
// Inline for ASCII, one byte of one column: the text of most pages is nothing else.
inline ColumnStep columnStepAt(std::string_view utf8, std::size_t at) {
  if (static_cast<unsigned char>(utf8[at]) < 0x80) return {1, 1};
  return columnStepBeyondAscii(utf8, at);
}

// The columns of well-formed UTF-8 text.
std::size_t textColumns(std::string_view utf8);

// The bytes of the text's first characters that fit into `columns` columns, with the
// marks that join the last of them.
std::size_t bytesOfColumns(std::string_view utf8, std::size_t columns);

}  // namespace seitwerk
