// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/doubles/manual_clock.h"

namespace seitwerk {

// Derives the time of day from the start time plus the milliseconds passed, wrapping at midnight.
TimeOfDay ManualClock::timeOfDay() {
  const std::int64_t startMs =
      ((start_.hours * 60LL + start_.minutes) * 60 + start_.seconds) * 1000 + start_.hundredths * 10;
  // From 23:59:59.50, 700 ms more give 86,400,200, which wraps to 200: 00:00:00.20.
  const std::int64_t ms = (startMs + nowMs_) % 86'400'000;
  return TimeOfDay{static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000 / 10)};
}

void ManualClock::advance(std::int64_t milliseconds) {
  nowMs_ += milliseconds;
  // Reaching the limit exactly is still allowed.
  if (nowMs_ > limitMs_) throw ClockLimitReached();
}

}  // namespace seitwerk
