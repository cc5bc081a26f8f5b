// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A character and the marks that join it, composed as canonical composition (NFC) does
// (composition_table.h): a text drawn as the composed character reads back as that
// one, where a mark drawn over its character would read apart from it.

#include <string_view>

namespace seitwerk {

struct Composed {
  char32_t character;
  std::u32string_view marksLeft;  // the marks, from the first that composes no further
};

// The character that the base and its first marks make, mark by mark in their order.
Composed composed(char32_t base, std::u32string_view marks);

}  // namespace seitwerk
