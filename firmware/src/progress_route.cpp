#include "firmware/progress_route.h"

#include <mutex>

namespace firmware {
namespace {

// Held while a report is delivered, so the route cannot close under a library thread that is
// still reporting.
std::mutex routeMutex;
std::function<void(int)> routeTarget;  // empty: no download

}  // namespace

ProgressRoute::ProgressRoute(std::function<void(int)> target) {
  std::lock_guard lock(routeMutex);
  routeTarget = std::move(target);
}

ProgressRoute::~ProgressRoute() {
  std::lock_guard lock(routeMutex);
  routeTarget = nullptr;
}

extern "C" void ReportProgress(int32_t position) {
  std::lock_guard lock(routeMutex);
  if (routeTarget) routeTarget(position);
}

}  // namespace firmware
