// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system timer's tick count, 18.2 ticks a second since midnight, which the kit's
// time-outs count in. SyncTickCount sets it from the time of day at start-up.

#include <cstdint>

#include "platform/screen/clock.h"

namespace seitwerk {

struct TimerTicks {
  std::uint32_t count = 0;
};

// 1 193 180 / 65 536 ticks a second.
constexpr double kTicksPerSecond = 18.20648193001398;

std::uint32_t ticksAt(const TimeOfDay& time);
// Stores the tick count of the clock's time of day, only where it differs.
void SyncTickCount(Clock& clock, TimerTicks& ticks);

}  // namespace seitwerk
