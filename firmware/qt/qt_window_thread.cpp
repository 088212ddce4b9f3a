/*
 * Runs posted work in order from the window thread's Qt event loop.
 */
#include "qt_window_thread.h"

#include <QMetaObject>

namespace firmware::qt {

void QtWindowThread::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
}

}  // namespace firmware::qt
