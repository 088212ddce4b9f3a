#pragma once
// A text file the request/read thread appends records to (the data recording, the replay log),
// opened and closed by the window thread. One lock keeps a record from being written to a file
// that is being closed.
//
// No failure is silent. A file that cannot be opened (a missing folder, no permission, anything
// but a regular file: a folder, a FIFO, a device), a write that fails (a full disk) and a close
// that fails are each said once on the status display, and a file that fails is closed: its
// recording is off. Writes are buffered and written
// out at least every 100 ms by the request/read thread, so a killed process loses at most the
// last 100 ms of records without paying for a flush per record.
//
// Status lines, <name> being for instance "Recording file" and <off> "Recording is off.":
//   <name> "<path>" could not be opened: <system text>. <off>
//   <name> "<path>" is a FIFO, not a regular file. <off>   (a directory, a character device, ...)
//   <name> "<path>" could not be written: <system text>. <off>
//   <name> "<path>" could not be closed: <system text>; its last records may be missing.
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

class RecordFile {
 public:
  RecordFile(DisplaySink& status, std::string name, std::string offText);
  // Closes an open file; a failure is reported.
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens `path` for appending (created when missing) when it is a regular file, never waiting
  // (platform::OpenAppendFile); `opened` then runs under the file's lock.
  // An open file stays as it is. False when the file cannot be opened: that is reported.
  bool Open(const std::string& path, const std::function<void()>& opened = {});
  // Writes out what is buffered and closes the file (if any), after any record being written;
  // `closing` runs under the file's lock.
  void Close(const std::function<void()>& closing = {});
  bool IsOpen() const;
  // True once a file could not be opened, written or closed.
  bool Failed() const { return failed_; }

  // Called when a failed write has closed the file, on the thread that wrote, without the file's
  // lock. Setting a new listener (an empty one too) waits for a call in progress, so its owner
  // may go away after that.
  void SetFailureListener(std::function<void()> listener);

  // Runs `write` with the open file (or nullptr) under the file's lock; a write that failed
  // closes the file and is reported.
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

  // Closes the failed file and reports; `lock` is released on return.
  void WriteFailed(std::unique_lock<std::mutex>& lock);
  void FlushLocked(std::unique_lock<std::mutex>& lock);

  DisplaySink& status_;
  const std::string name_;
  const std::string offText_;
  mutable std::mutex mutex_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string path_;  // of the open file
  std::int64_t lastFlushMs_ = 0;
  std::atomic<bool> unflushed_{false};
  std::atomic<bool> failed_{false};
  std::mutex listenerMutex_;
  std::function<void()> listener_;
};

}  // namespace diag
