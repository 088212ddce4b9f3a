/*
 * Sends posted work to the attached window's Post, or holds it under the mutex until Attach
 * forwards the held items in their order; after Detach, work is held again.
 */
#include "win32_window_thread.h"

namespace firmware::win32 {

void Win32WindowThread::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (window_ != nullptr) {
    window_->Post(std::move(work));
  } else {
    waiting_.push_back(std::move(work));
  }
}

void Win32WindowThread::Attach(ui::win32::Dialog& window) {
  std::lock_guard lock(mutex_);
  window_ = &window;
  for (auto& work : waiting_) window_->Post(std::move(work));
  waiting_.clear();
}

void Win32WindowThread::Detach() {
  std::lock_guard lock(mutex_);
  window_ = nullptr;
}

}  // namespace firmware::win32
