// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pairs of a character and a combining mark that canonical composition (NFC) makes
// one character of, sorted by the pair (scripts/composition_table.sh writes them).

#include <span>

namespace seitwerk::composition_table {

struct Composition {
  char32_t base;
  char32_t mark;
  char32_t composed;
};

extern const std::span<const Composition> kCompositions;

}  // namespace seitwerk::composition_table
