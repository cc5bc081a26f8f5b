// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clock that moves only when it is slept on or advanced, so that a bell or a growing
// box costs no real time; past its limit it throws, so that a test that waits for ever
// fails instead.

#include <cstdint>
#include <stdexcept>

#include "platform/screen/clock.h"

namespace seitwerk {

// Thrown when a manual clock passes its limit: a test that waits forever fails.
class ClockLimitReached : public std::logic_error {
 public:
  ClockLimitReached() : std::logic_error("manual clock passed its limit: the program waits forever") {}
};

class ManualClock : public Clock {
 public:
  explicit ManualClock(TimeOfDay start = {10, 0, 0, 0}, std::int64_t limitMs = 3'600'000)
      : start_(start), limitMs_(limitMs) {}

  TimeOfDay timeOfDay() override;
  std::int64_t milliseconds() override { return nowMs_; }
  void sleep(int milliseconds) override { advance(milliseconds); }
  void advance(std::int64_t milliseconds);
  std::int64_t sleptMs() const { return nowMs_; }

 private:
  TimeOfDay start_;
  std::int64_t limitMs_;
  std::int64_t nowMs_ = 0;
};

}  // namespace seitwerk
