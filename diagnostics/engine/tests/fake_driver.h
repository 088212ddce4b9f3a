#pragma once
// An in-process stand-in for a vendor driver's read and send entry points, with per-client
// queues the test fills, and a clock the test moves by hand. Only the entry points the workers
// call are filled in.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "diag/clock.h"
#include "rp1210/api.h"

namespace diag::testing {

class FakeDriver {
 public:
  static constexpr short kJ1708Client = 0;
  static constexpr short kJ1939Client = 1;

  FakeDriver() {
    instance_ = this;
    api.RP1210_ReadMessage = &Read;
    api.RP1210_SendMessage = &Send;
    api.RP1210_SendCommand = &Command;
    api.RP1210_GetErrorMsg = &ErrorText;
  }
  ~FakeDriver() { instance_ = nullptr; }
  FakeDriver(const FakeDriver&) = delete;
  FakeDriver& operator=(const FakeDriver&) = delete;

  void Queue(short client, std::vector<std::uint8_t> message) {
    std::lock_guard lock(mutex_);
    inbox_[client].push_back(std::move(message));
  }
  // The read at this place in the queue returns -code (an RP1210 error code).
  void QueueError(short client, short code) {
    std::lock_guard lock(mutex_);
    inbox_[client].push_back({});
    errors_[client][inbox_[client].size() - 1 + popped_[client]] = code;
  }
  std::size_t Waiting(short client) const {
    std::lock_guard lock(mutex_);
    return inbox_[client].size();
  }
  std::vector<std::vector<std::uint8_t>> Sent(short client) const {
    std::lock_guard lock(mutex_);
    return sent_[client];
  }
  void ClearSent() {
    std::lock_guard lock(mutex_);
    sent_[0].clear();
    sent_[1].clear();
  }
  // The next read on `client` claims this length whatever the message.
  void ClaimLength(short client, short length) {
    std::lock_guard lock(mutex_);
    claimedLength_[client] = length;
  }
  int Reads() const { return reads_; }

  rp1210::Rp1210Api api;

 private:
  static short RP1210_CALL Read(short client, char* buffer, short size, short) {
    FakeDriver& d = *instance_;
    ++d.reads_;
    std::lock_guard lock(d.mutex_);
    if (client < 0 || client > 1 || d.inbox_[client].empty()) return 0;
    std::vector<std::uint8_t> message = std::move(d.inbox_[client].front());
    d.inbox_[client].pop_front();
    if (auto error = d.errors_[client].find(d.popped_[client]++); error != d.errors_[client].end()) {
      const short code = error->second;
      d.errors_[client].erase(error);
      return static_cast<short>(-code);
    }
    const std::size_t n = std::min<std::size_t>(message.size(), static_cast<std::size_t>(size));
    std::memcpy(buffer, message.data(), n);
    if (d.claimedLength_[client] != 0) {
      const short claimed = d.claimedLength_[client];
      d.claimedLength_[client] = 0;
      return claimed;
    }
    return static_cast<short>(n);
  }
  static short RP1210_CALL Send(short client, char* message, short length, short, short) {
    FakeDriver& d = *instance_;
    std::lock_guard lock(d.mutex_);
    if (client < 0 || client > 1) return 129;
    d.sent_[client].emplace_back(message, message + length);
    return 0;
  }
  static short RP1210_CALL Command(short, short, char*, short) { return 0; }
  static short RP1210_CALL ErrorText(short, char* text) {
    std::strcpy(text, "fake driver error");
    return 0;
  }

  static inline FakeDriver* instance_ = nullptr;
  mutable std::mutex mutex_;
  std::deque<std::vector<std::uint8_t>> inbox_[2];
  std::vector<std::vector<std::uint8_t>> sent_[2];
  short claimedLength_[2] = {0, 0};
  std::map<std::size_t, short> errors_[2];  // by position in the order of reads
  std::size_t popped_[2] = {0, 0};
  std::atomic<int> reads_{0};
};

// Time moves only when someone sleeps; safe to share between threads.
class ManualClock final : public Clock {
 public:
  std::int64_t NowSeconds() override { return milliseconds_ / 1000; }
  std::int64_t NowMilliseconds() override { return milliseconds_; }
  void Sleep(std::chrono::milliseconds duration) override { milliseconds_ += duration.count(); }
  std::int64_t Milliseconds() const { return milliseconds_; }

 private:
  std::atomic<std::int64_t> milliseconds_{0};
};

}  // namespace diag::testing
