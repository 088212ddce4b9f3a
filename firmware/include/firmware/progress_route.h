#pragma once
// The progress function a flash library calls carries no context, so the updater keeps one
// program-wide route to whoever shows the progress. A download opens the route before it loads
// the library and closes it when the library is done; a report that comes outside that time is
// dropped.
#include <functional>

#include "firmware/flash_abi.h"

namespace firmware {

class ProgressRoute {
 public:
  // Routes reports to `target` until destroyed. One download at a time.
  explicit ProgressRoute(std::function<void(int)> target);
  ~ProgressRoute();
  ProgressRoute(const ProgressRoute&) = delete;
  ProgressRoute& operator=(const ProgressRoute&) = delete;
};

// The function handed to InitializeCommunication. Any thread; positions are passed on as given.
extern "C" void ReportProgress(int32_t position);

}  // namespace firmware
