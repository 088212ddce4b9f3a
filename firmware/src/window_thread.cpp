/*
 * Queues work from any thread for the window thread to run later, in the order it was posted.
 */
#include "firmware/window_thread.h"

namespace firmware {

void QueuedWindowThread::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

// Each item runs outside the lock, so work can post more; that is run in the same call and counted
// in the returned number.
int QueuedWindowThread::RunPending() {
  int count = 0;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return count;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
    ++count;
  }
}

}  // namespace firmware
