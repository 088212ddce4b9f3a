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
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// Monotonic time, so that setting the wall clock back never stalls the request schedule.
class SystemClock final : public Clock {
 public:
  std::int64_t NowSeconds() override;
  void Sleep(std::chrono::milliseconds duration) override;
};

// The process's one system clock.
Clock& DefaultClock();

}  // namespace diag
