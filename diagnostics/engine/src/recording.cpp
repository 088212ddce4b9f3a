/*
 * Pairs the recording path, guarded by its own mutex, with a RecordFile labelled as the recording
 * file.
 */
#include "diag/recording.h"

#include <utility>

namespace diag {

Recording::Recording(std::string path, DisplaySink& status)
    : path_(std::move(path)), file_(status, "Recording file", "Recording is off.") {}

void Recording::SetPath(std::string path) {
  std::lock_guard lock(pathMutex_);
  path_ = std::move(path);
}

std::string Recording::Path() const {
  std::lock_guard lock(pathMutex_);
  return path_;
}

}  // namespace diag
