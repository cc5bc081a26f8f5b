#pragma once
// The speaker seam: one tone of a frequency and a length. The pauses between tones
// are the caller's (through the Clock); tone() itself returns at once.

#include <vector>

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

class RecordingSpeaker : public Speaker {
 public:
  void tone(int frequencyHz, int lengthMs) override { tones.push_back({frequencyHz, lengthMs}); }
  std::vector<Tone> tones;
};

}  // namespace seitwerk
