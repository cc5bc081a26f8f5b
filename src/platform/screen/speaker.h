// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The speaker seam: one tone of a frequency and a length. The pauses between tones
// are the caller's (through the Clock); tone() itself returns at once.

namespace seitwerk {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void tone(int frequencyHz, int lengthMs) = 0;
};

struct Tone {
  int frequencyHz;
  int lengthMs;
  bool operator==(const Tone&) const = default;
};

}  // namespace seitwerk
