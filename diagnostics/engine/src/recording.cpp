#include "diag/recording.h"

#include <utility>

#include "platform/platform.h"

namespace diag {

Recording::Recording(std::string path) : path_(std::move(path)) {}

Recording::~Recording() = default;

void Recording::SetPath(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
}

std::string Recording::Path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void Recording::SwitchOn() {
  std::lock_guard lock(mutex_);
  on_ = true;
  // A text file: CR LF line ends on Windows.
  file_.reset(platform::OpenFile(path_, "a"));
}

void Recording::SwitchOff() {
  std::lock_guard lock(mutex_);
  on_ = false;
  file_.reset();
}

bool Recording::IsOn() const {
  std::lock_guard lock(mutex_);
  return on_;
}

bool Recording::HasFile() const {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

}  // namespace diag
