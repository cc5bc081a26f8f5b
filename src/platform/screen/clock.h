// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clock seam: the time of day, a millisecond counter and sleeping. Tests use a
// manual clock, so that a bell or a growing box costs no real time.

#include <cstdint>

namespace seitwerk {

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay timeOfDay() = 0;
  // A steady counter of milliseconds.
  virtual std::int64_t milliseconds() = 0;
  virtual void sleep(int milliseconds) = 0;
};

class SystemClock : public Clock {
 public:
  TimeOfDay timeOfDay() override;
  std::int64_t milliseconds() override;
  void sleep(int milliseconds) override;
};

}  // namespace seitwerk
