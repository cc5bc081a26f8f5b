// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Strict UTF-8: the well-formed sequences of the Unicode standard only. Overlong
// forms (C0 80 for NUL, E0 80 9B for ESC), surrogates (ED A0 80) and code points past
// U+10FFFF are ill-formed, so no decoder built on this can be tricked into a control
// code by a longer spelling of it.

#include <cstddef>
#include <string>
#include <string_view>

namespace seitwerk {

struct Utf8Step {
  enum class Kind {
    Character,   // a well-formed sequence: codePoint, length bytes
    Invalid,     // an ill-formed sequence: its maximal start, length bytes (at least 1)
    Incomplete,  // a well-formed start that the text ends inside: length bytes so far
  };
  Kind kind;
  char32_t codePoint;
  std::size_t length;
};

// Decodes the sequence that begins at text[at] (at < text.size()).
Utf8Step decodeUtf8Step(std::string_view text, std::size_t at);

// True when the text holds only well-formed sequences; an incomplete last sequence
// counts as well-formed when allowIncompleteEnd is set.
bool isValidUtf8(std::string_view text, bool allowIncompleteEnd = false);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace seitwerk
