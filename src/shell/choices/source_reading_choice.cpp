// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/source_reading_choice.h"

#include "shell/choices/setting_words.h"

namespace seitwerk {

// Builds the reading from two settings of two words each: index 0, also the default, reads the
// emphasis, and index 1 takes the text without it.
SourceReading chooseSourceReading(const Environment& environment) {
  SourceReading reading;
  reading.overstrike = readWord(environment, setting_words::kOverstrike) == 0 ? OverstrikeReading::Emphasis
                                                                              : OverstrikeReading::Plain;
  reading.escapes = readWord(environment, setting_words::kAnsi) == 0 ? EscapeReading::Styles : EscapeReading::Glyphs;
  return reading;
}

}  // namespace seitwerk
