// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/composition.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/composition_table.h"

namespace seitwerk {
namespace {

// Mark by mark, as far as Unicode composes them; the rest is left over.
TEST(Composition, ComposesTheMarksAsFarAsUnicodeDoes) {
  struct Case {
    std::u32string marks;
    std::u32string left;
    char32_t base;
    char32_t character;
  };
  const Case cases[] = {
      {U"\u0301", U"", U'e', U'é'},
      {U"\u030A\u0301", U"", U'A', U'Ǻ'},
      {U"\u0301", U"\u0301", U'x', U'x'},
      {U"\u0308\u20DD", U"\u20DD", U'o', U'ö'},
      {U"\u0327", U"", U'S', U'Ş'},
      {U"", U"", U'g', U'g'},
      {U"\u093C", U"\u093C", U'\u0915', U'\u0915'},  // excluded from composition: left as it is
  };
  for (const Case& c : cases) {
    const Composed result = composed(c.base, c.marks);
    EXPECT_EQ(result.character, c.character) << static_cast<unsigned>(c.base);
    EXPECT_EQ(std::u32string(result.marksLeft), c.left) << static_cast<unsigned>(c.base);
  }
}

// Every pair of the table is found: it is in the order the search needs.
TEST(Composition, FindsEveryPairOfItsTable) {
  for (const composition_table::Composition& pair : composition_table::kCompositions)
    EXPECT_EQ(composed(pair.base, std::u32string(1, pair.mark)).character, pair.composed)
        << std::hex << static_cast<unsigned>(pair.base) << " " << static_cast<unsigned>(pair.mark);
}

}  // namespace
}  // namespace seitwerk
