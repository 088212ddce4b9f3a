#pragma once
// Time as the test's read period sees it: whole seconds and a sleep, injected so that tests run a
// five-second period without waiting five seconds.
#include <chrono>
#include <cstdint>

namespace linkcheck {

class Clock {
 public:
  virtual ~Clock() = default;
  // Whole seconds since some fixed start; only differences are used.
  virtual std::int64_t NowSeconds() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// Monotonic seconds: setting the wall clock while a test runs neither cuts the read period short
// nor stretches it.
class SystemClock final : public Clock {
 public:
  std::int64_t NowSeconds() override;
  void Sleep(std::chrono::milliseconds duration) override;
};

// The process's one system clock.
Clock& DefaultClock();

}  // namespace linkcheck
