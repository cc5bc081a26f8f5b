// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/choices/source_reading_choice.h"

#include "shell/choices/setting_words.h"

namespace seitwerk {

SourceReading chooseSourceReading(const Environment& environment) {
  SourceReading reading;
  reading.overstrike = readWord(environment, setting_words::kOverstrike) == 0 ? OverstrikeReading::Emphasis
                                                                              : OverstrikeReading::Plain;
  return reading;
}

}  // namespace seitwerk
