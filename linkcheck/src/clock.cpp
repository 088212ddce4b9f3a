/*
 * Provides the steady system clock, one shared default clock instance, and the map from test
 * outcome to background colour: green for passed, red for failed, white otherwise.
 */
#include "linkcheck/clock.h"

#include <thread>

#include "linkcheck/test_outcome.h"

namespace linkcheck {

std::int64_t SystemClock::NowSeconds() {
  // Uses the steady clock, so the seconds count never jumps when the wall clock is changed.
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SystemClock::Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

Clock& DefaultClock() {
  static SystemClock clock;
  return clock;
}

Colour BackgroundFor(TestOutcome outcome) {
  switch (outcome) {
    case TestOutcome::Passed:
      return {0, 255, 0};
    case TestOutcome::Failed:
      return {255, 0, 0};
    case TestOutcome::NotRun:
      break;
  }
  return {255, 255, 255};
}

}  // namespace linkcheck
