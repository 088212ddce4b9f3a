#pragma once
// The window thread of a Qt program: posted work runs from its event loop, in the order posted.
#include <QObject>

#include "firmware/window_thread.h"

namespace firmware::qt {

class QtWindowThread : public WindowThread {
 public:
  // Construct on the window thread, after the application object.
  QtWindowThread() = default;
  void Post(std::function<void()> work) override;

 private:
  QObject context_;  // posted work is dropped with it
};

}  // namespace firmware::qt
