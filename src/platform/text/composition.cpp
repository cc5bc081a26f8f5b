// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/composition.h"

#include <algorithm>
#include <tuple>

#include "platform/text/composition_table.h"

namespace seitwerk {

namespace {

using composition_table::Composition;

// The search needs the table sorted by base, then mark, the order compared here. The probe's 0 is
// never compared. lower_bound may stop at a greater pair, hence the test for equality.
const Composition* find(char32_t base, char32_t mark) {
  const auto& table = composition_table::kCompositions;
  const auto at = std::lower_bound(table.begin(), table.end(), Composition{base, mark, 0},
                                   [](const Composition& a, const Composition& b) {
                                     return std::tie(a.base, a.mark) < std::tie(b.base, b.mark);
                                   });
  return at != table.end() && at->base == base && at->mark == mark ? &*at : nullptr;
}

}  // namespace

// Each result is the base for the next mark: a with U+0302 gives U+00E2, which with U+0301 gives
// U+1EA5.
Composed composed(char32_t base, std::u32string_view marks) {
  Composed result{base, marks};
  while (!result.marksLeft.empty()) {
    const Composition* one = find(result.character, result.marksLeft.front());
    // A mark after the first that finds no pair is not tried.
    if (!one) break;
    result.character = one->composed;
    result.marksLeft.remove_prefix(1);
  }
  return result;
}

}  // namespace seitwerk
