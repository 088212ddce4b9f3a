#pragma once
// A bus's own time, from the RP1210 time stamps of the messages read from it: a 32-bit count of
// the adapter's unit (TimestampWeight microseconds, from the vendor INI) that wraps round, counted
// on here across wraps from the time the connection started. The processors take their time from
// it, so a value cell's hold follows the bus and not the wall clock: a log replayed faster than
// it was recorded (the virtual adapter's speed=) gives the same tables as at its own pace.
#include <cstdint>

namespace diag {

class StampClock {
 public:
  // The first stamp read counts as `startSeconds`.
  void Start(std::uint32_t weightUs, std::int64_t startSeconds) {
    weightUs_ = weightUs == 0 ? 1000 : weightUs;
    startSeconds_ = startSeconds;
    started_ = false;
    ticks_ = 0;
  }

  // Seconds at the message stamped `stamp`. A stamp behind the last one (messages handed over out
  // of their order) counts as no time rather than as a wrap round.
  std::int64_t Seconds(std::uint32_t stamp) {
    if (!started_) {
      started_ = true;
      last_ = stamp;
    }
    const std::uint32_t step = stamp - last_;
    if (step < 0x80000000u) {
      ticks_ += step;
      last_ = stamp;
    }
    return startSeconds_ + static_cast<std::int64_t>(ticks_ * weightUs_ / 1'000'000);
  }

 private:
  std::uint64_t weightUs_ = 1000;
  std::int64_t startSeconds_ = 0;
  bool started_ = false;
  std::uint32_t last_ = 0;
  std::uint64_t ticks_ = 0;
};

}  // namespace diag
