#pragma once
// The lock of one bus's tables and grids, with bounded waits: the interface of
// std::timed_mutex (lock, try_lock, try_lock_for, unlock), built on a mutex and a condition
// variable so that thread checkers can follow every wait (ThreadSanitizer does not see the
// clock-based lock call that std::timed_mutex uses).
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace diag {

class BusLock {
 public:
  void lock() {
    std::unique_lock guard(mutex_);
    released_.wait(guard, [this] { return !locked_; });
    locked_ = true;
  }
  bool try_lock() {
    std::lock_guard guard(mutex_);
    if (locked_) return false;
    locked_ = true;
    return true;
  }
  template <typename Rep, typename Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
    std::unique_lock guard(mutex_);
    if (!released_.wait_for(guard, wait, [this] { return !locked_; })) return false;
    locked_ = true;
    return true;
  }
  void unlock() {
    {
      std::lock_guard guard(mutex_);
      locked_ = false;
    }
    released_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool locked_ = false;
};

}  // namespace diag
