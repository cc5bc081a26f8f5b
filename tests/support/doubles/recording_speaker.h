// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A speaker that keeps the tones it is asked for.

#include <vector>

#include "platform/screen/speaker.h"

namespace seitwerk {

class RecordingSpeaker : public Speaker {
 public:
  void tone(int frequencyHz, int lengthMs) override { tones.push_back({frequencyHz, lengthMs}); }
  std::vector<Tone> tones;
};

}  // namespace seitwerk
