#pragma once
// Time as the workers see it: whole seconds for the request schedule and a sleep. Injected so
// that tests run the schedule without waiting for real seconds.
#include <chrono>
#include <cstdint>

namespace diag {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since some fixed start; only differences are used.
  virtual std::int64_t NowSeconds() = 0;
  // Milliseconds on the same scale, for the timers finer than a second (the recording's flush,
  // the end of an error burst). Clocks that only keep seconds count whole seconds.
  virtual std::int64_t NowMilliseconds() { return NowSeconds() * 1000; }
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// Monotonic time, so that setting the wall clock back never stalls the request schedule.
class SystemClock final : public Clock {
 public:
  std::int64_t NowSeconds() override;
  std::int64_t NowMilliseconds() override;
  void Sleep(std::chrono::milliseconds duration) override;
};

// The process's one system clock.
Clock& DefaultClock();

}  // namespace diag
