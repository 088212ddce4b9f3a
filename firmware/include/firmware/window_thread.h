#pragma once
// Hands work to the window thread. The download thread reports through it, so the window's state
// changes only on its own thread, in the order the download reported.
#include <deque>
#include <functional>
#include <mutex>

namespace firmware {

class WindowThread {
 public:
  virtual ~WindowThread() = default;
  // Runs `work` on the window thread later. Callable from any thread.
  virtual void Post(std::function<void()> work) = 0;
};

// A queue its owner drains on its own thread: tests, and front ends with a loop of their own.
class QueuedWindowThread : public WindowThread {
 public:
  void Post(std::function<void()> work) override;
  // Runs what was posted, including what that posts, on the calling thread; returns how much.
  int RunPending();

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace firmware
