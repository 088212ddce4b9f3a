#pragma once
// The data recording switch and file. While the switch is on, the trace of every received message
// is appended to the file. The file is written by the request/read thread and opened and closed
// by the window thread; one lock keeps a trace from ever being written to a file that is being
// closed.
//
// No failure is silent. A file that cannot be opened (a missing folder, no permission, a folder),
// a write that fails (a full disk) and a close that fails are each said once on the status
// display; a file that fails turns recording off. Writes are buffered and flushed at least every
// 100 ms by the request/read thread, so a killed process loses at most the last 100 ms of
// records without paying for a flush per line.
//
// Status lines:
//   Recording file "<path>" could not be opened: <system text>. Recording is off.
//   Recording file "<path>" could not be written: <system text>. Recording is off.
//   Recording file "<path>" could not be closed: <system text>; its last records may be missing.
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "diag/sinks.h"

namespace diag {

// The longest time a record waits in the buffer before the request/read thread writes it out.
inline constexpr std::int64_t kRecordingFlushMs = 100;

class Recording {
 public:
  Recording(std::string path, DisplaySink& status);
  // Closes an open file; a failure is reported.
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // The file used by the next switch-on; an open file is not affected.
  void SetPath(std::string path);
  std::string Path() const;

  // Opens the path for appending (created when missing). False when it cannot be opened: that is
  // reported and the switch stays off.
  bool SwitchOn();
  // Writes out what is buffered and closes the file (if any), after any trace being written.
  void SwitchOff();
  bool IsOn() const;
  bool HasFile() const;
  // True once a file of this recording could not be opened, written or closed.
  bool Failed() const { return failed_; }

  // Called when a failed write has turned recording off, on the thread that wrote, without the
  // recording's file lock; the window uses it to show the switch off. Setting a new listener
  // (an empty one too) waits for a call in progress, so its owner may go away after that.
  void SetFailureListener(std::function<void()> listener);

  // Runs `write` with the open file (or nullptr) while the file cannot be closed; a write that
  // failed turns recording off and is reported.
  template <typename Write>
  void WithFile(Write&& write) {
    std::unique_lock lock(mutex_);
    std::FILE* file = file_.get();
    errno = 0;
    write(file);
    if (file == nullptr) return;
    unflushed_.store(true, std::memory_order_relaxed);
    if (std::ferror(file) != 0) WriteFailed(lock);
  }

  // Writes out what is buffered when the last flush is at least kRecordingFlushMs old.
  void FlushIfDue(std::int64_t nowMs);
  // Writes out what is buffered now.
  void Flush();

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using File = std::unique_ptr<std::FILE, FileCloser>;

  // Closes the failed file, turns recording off, reports; `lock` is released on return.
  void WriteFailed(std::unique_lock<std::mutex>& lock);
  void FlushLocked(std::unique_lock<std::mutex>& lock);
  // Closes the file; the text of a close that failed, else empty.
  std::string CloseLocked();

  DisplaySink& status_;
  mutable std::mutex mutex_;
  std::string path_;
  std::string openPath_;  // the path of the open file
  File file_;
  std::int64_t lastFlushMs_ = 0;
  std::atomic<bool> unflushed_{false};
  std::atomic<bool> failed_{false};
  std::mutex listenerMutex_;
  std::function<void()> listener_;
};

}  // namespace diag
