// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/timer_ticks.h"

namespace seitwerk {

std::uint32_t ticksAt(const TimeOfDay& time) {
  const double seconds = time.hours * 3600.0 + time.minutes * 60.0 + time.seconds + time.hundredths / 100.0;
  // The cast drops the started tick: 00:01:00.50 is 60.5 seconds, about 1101.5 ticks, and gives
  // 1101.
  return static_cast<std::uint32_t>(seconds * kTicksPerSecond);
}

void SyncTickCount(Clock& clock, TimerTicks& ticks) {
  const std::uint32_t count = ticksAt(clock.timeOfDay());
  if (count != ticks.count) ticks.count = count;
}

}  // namespace seitwerk
