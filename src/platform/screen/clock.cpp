// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace seitwerk {

TimeOfDay SystemClock::timeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = now.time_since_epoch();
  // Taken from the same reading as the seconds, so both belong to one instant. A count ending in
  // 567 ms gives 56 hundredths.
  const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000 / 10;
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(hundredths)};
}

// The steady clock does not jump when the system time is set; its starting point is arbitrary, so
// only differences between two readings mean anything.
std::int64_t SystemClock::milliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SystemClock::sleep(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace seitwerk
