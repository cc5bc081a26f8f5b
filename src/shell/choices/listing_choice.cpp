// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/listing_choice.h"

#include "shell/choices/setting_words.h"

namespace seitwerk {

// Each option comes from the index of the word that readWord matched, so these comparisons depend
// on the order of the words in setting_words.
ListingOptions chooseListingOptions(const Environment& environment) {
  ListingOptions options;
  options.TabStops = readWord(environment, setting_words::kTabs) == 0;
  options.LineNumbers = readWord(environment, setting_words::kLineNumbers) == 1;
  constexpr LineWrap kWraps[] = {LineWrap::Whole, LineWrap::AtWord, LineWrap::Off};
  // The table must keep the order of the wrap words and cover every index: 0 gives Whole, 2 gives
  // Off.
  options.Wrap = kWraps[readWord(environment, setting_words::kWrap)];
  options.Colour = readWord(environment, setting_words::kColour) == 1;
  options.Frames = readWord(environment, setting_words::kFrames) == 1;
  options.Header = readWord(environment, setting_words::kHeader) == 1 ? HeaderStyle::File : HeaderStyle::Number;
  return options;
}

}  // namespace seitwerk
