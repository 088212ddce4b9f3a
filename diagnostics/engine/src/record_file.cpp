#include "diag/record_file.h"

#include <utility>

#include "platform/platform.h"
#include "report.h"

namespace diag {
namespace {

// Records are written in large pieces; the flush timer bounds how long they wait.
constexpr std::size_t kBufferSize = 1 << 16;

// The C library's errno, whose numbers are not the system's own on every platform.
std::string ErrorText(int error) {
  return error != 0 ? platform::ErrnoText(error) : std::string("unknown error");
}

}  // namespace

RecordFile::RecordFile(DisplaySink& status, std::string name, std::string offText)
    : status_(status), name_(std::move(name)), offText_(std::move(offText)) {}

RecordFile::~RecordFile() {
  Close();
}

void RecordFile::SetFailureListener(std::function<void()> listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

bool RecordFile::Open(const std::string& path, const std::function<void()>& opened) {
  std::unique_lock lock(mutex_);
  if (file_ != nullptr) return true;
  // Only a regular file (or a new one): a FIFO would hang the open, and every record after it
  // when its reader stalls; a device is no record.
  platform::FileProblem problem;
  file_.reset(platform::OpenAppendFile(path, &problem));  // a text file: CR LF line ends on Windows
  if (file_ == nullptr) {
    failed_ = true;
    lock.unlock();
    if (problem.kind == platform::FileProblemKind::NotRegular) {
      detail::AppendFormatted(status_, Display::Status, "%s \"%s\" %s. %s", name_.c_str(), path.c_str(),
                              problem.Text().c_str(), offText_.c_str());
    } else {
      detail::AppendFormatted(status_, Display::Status, "%s \"%s\" could not be opened: %s. %s",
                              name_.c_str(), path.c_str(), ErrorText(problem.errorCode).c_str(),
                              offText_.c_str());
    }
    return false;
  }
  std::setvbuf(file_.get(), nullptr, _IOFBF, kBufferSize);
  path_ = path;
  unflushed_ = false;
  lastFlushMs_ = 0;
  if (opened) opened();
  return true;
}

void RecordFile::Close(const std::function<void()>& closing) {
  std::unique_lock lock(mutex_);
  if (closing) closing();
  if (file_ == nullptr) return;
  errno = 0;
  if (std::fclose(file_.release()) == 0) return;
  const std::string error = ErrorText(errno);
  const std::string path = path_;
  failed_ = true;
  lock.unlock();
  detail::AppendFormatted(status_, Display::Status,
                          "%s \"%s\" could not be closed: %s; its last records may be missing.",
                          name_.c_str(), path.c_str(), error.c_str());
}

bool RecordFile::IsOpen() const {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

void RecordFile::WriteFailed(std::unique_lock<std::mutex>& lock) {
  int error = errno;
  // The stream keeps its error flag; flushing again names the error when the write did not.
  if (error == 0 && std::fflush(file_.get()) != 0) error = errno;
  // The close fails too (the buffer cannot be written): the same failure, said once.
  std::fclose(file_.release());
  failed_ = true;
  const std::string path = path_;
  lock.unlock();
  detail::AppendFormatted(status_, Display::Status, "%s \"%s\" could not be written: %s. %s", name_.c_str(),
                          path.c_str(), ErrorText(error).c_str(), offText_.c_str());
  std::lock_guard listening(listenerMutex_);
  if (listener_) listener_();
}

void RecordFile::FlushLocked(std::unique_lock<std::mutex>& lock) {
  if (file_ == nullptr) return;
  unflushed_.store(false, std::memory_order_relaxed);
  errno = 0;
  if (std::fflush(file_.get()) != 0 || std::ferror(file_.get()) != 0) WriteFailed(lock);
}

void RecordFile::FlushIfDue(std::int64_t nowMs) {
  if (!unflushed_.load(std::memory_order_relaxed)) return;
  std::unique_lock lock(mutex_);
  if (nowMs - lastFlushMs_ < kRecordingFlushMs) return;
  lastFlushMs_ = nowMs;
  FlushLocked(lock);
}

void RecordFile::Flush() {
  std::unique_lock lock(mutex_);
  FlushLocked(lock);
}

}  // namespace diag
