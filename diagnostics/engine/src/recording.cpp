#include "diag/recording.h"

#include <cerrno>
#include <utility>

#include "platform/platform.h"
#include "report.h"

namespace diag {
namespace {

// Records are written in large pieces; the flush timer bounds how long they wait.
constexpr std::size_t kBufferSize = 1 << 16;

std::string ErrorText(int error) {
  return error != 0 ? platform::SystemErrorText(error) : std::string("unknown error");
}

}  // namespace

Recording::Recording(std::string path, DisplaySink& status) : status_(status), path_(std::move(path)) {}

Recording::~Recording() {
  SwitchOff();
}

void Recording::SetPath(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
}

std::string Recording::Path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void Recording::SetFailureListener(std::function<void()> listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

bool Recording::SwitchOn() {
  std::unique_lock lock(mutex_);
  if (file_ != nullptr) return true;
  errno = 0;
  File file(std::fopen(path_.c_str(), "a"));
  if (file == nullptr) {
    const std::string path = path_;
    const int error = errno;
    failed_ = true;
    lock.unlock();
    detail::AppendFormatted(status_, Display::Status,
                            "Recording file \"%s\" could not be opened: %s. Recording is off.", path.c_str(),
                            ErrorText(error).c_str());
    return false;
  }
  std::setvbuf(file.get(), nullptr, _IOFBF, kBufferSize);
  file_ = std::move(file);
  openPath_ = path_;
  unflushed_ = false;
  lastFlushMs_ = 0;
  return true;
}

std::string Recording::CloseLocked() {
  if (file_ == nullptr) return {};
  errno = 0;
  const int result = std::fclose(file_.release());
  return result == 0 ? std::string() : ErrorText(errno);
}

void Recording::SwitchOff() {
  std::unique_lock lock(mutex_);
  const std::string path = openPath_;
  const std::string error = CloseLocked();
  if (error.empty()) return;
  failed_ = true;
  lock.unlock();
  detail::AppendFormatted(status_, Display::Status,
                          "Recording file \"%s\" could not be closed: %s; its last records may be missing.",
                          path.c_str(), error.c_str());
}

bool Recording::IsOn() const {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

bool Recording::HasFile() const {
  return IsOn();
}

void Recording::WriteFailed(std::unique_lock<std::mutex>& lock) {
  int error = errno;
  // The stream keeps its error flag; flushing again names the error when the write did not.
  if (error == 0 && std::fflush(file_.get()) != 0) error = errno;
  const std::string path = openPath_;
  // The close fails too (the buffer cannot be written); that is the same failure, said once.
  std::fclose(file_.release());
  failed_ = true;
  lock.unlock();
  detail::AppendFormatted(status_, Display::Status,
                          "Recording file \"%s\" could not be written: %s. Recording is off.", path.c_str(),
                          ErrorText(error).c_str());
  std::lock_guard listening(listenerMutex_);
  if (listener_) listener_();
}

void Recording::FlushLocked(std::unique_lock<std::mutex>& lock) {
  if (file_ == nullptr) return;
  unflushed_.store(false, std::memory_order_relaxed);
  errno = 0;
  if (std::fflush(file_.get()) != 0 || std::ferror(file_.get()) != 0) WriteFailed(lock);
}

void Recording::FlushIfDue(std::int64_t nowMs) {
  if (!unflushed_.load(std::memory_order_relaxed)) return;
  std::unique_lock lock(mutex_);
  if (nowMs - lastFlushMs_ < kRecordingFlushMs) return;
  lastFlushMs_ = nowMs;
  FlushLocked(lock);
}

void Recording::Flush() {
  std::unique_lock lock(mutex_);
  FlushLocked(lock);
}

}  // namespace diag
