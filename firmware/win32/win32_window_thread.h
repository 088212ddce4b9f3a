#pragma once
// The window thread of a Win32 program, for the download's reports: work posted before the window
// exists waits for it, then runs from the window's message loop in the order posted
// (ui::win32::Dialog::Post). Detach before the window object goes; later work is dropped.
#include <deque>
#include <functional>
#include <mutex>

#include "firmware/window_thread.h"
#include "ui/win32/dialog.h"

namespace firmware::win32 {

class Win32WindowThread : public WindowThread {
 public:
  void Post(std::function<void()> work) override;
  void Attach(ui::win32::Dialog& window);
  void Detach();

 private:
  std::mutex mutex_;
  ui::win32::Dialog* window_ = nullptr;
  std::deque<std::function<void()>> waiting_;
};

}  // namespace firmware::win32
