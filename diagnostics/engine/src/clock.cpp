/*
 * Gives the workers monotonic time in seconds and milliseconds, unaffected by wall-clock changes,
 * and a sleep; DefaultClock hands out one shared instance.
 */
#include "diag/clock.h"

#include <thread>

namespace diag {

std::int64_t SystemClock::NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t SystemClock::NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SystemClock::Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

// Constructed on the first call and returned to every later caller.
Clock& DefaultClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace diag
