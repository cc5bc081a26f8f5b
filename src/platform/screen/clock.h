#pragma once
// The clock seam: the time of day, a millisecond counter and sleeping. Tests use a
// manual clock, so that a bell or a growing box costs no real time.

#include <cstdint>
#include <stdexcept>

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
