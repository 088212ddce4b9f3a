#pragma once
// The data recording switch and file. While the switch is on, the trace of every received message
// is appended to the file: written by the request/read thread, opened and closed by the window
// thread. The file's failures are said on the status display and turn recording off (see
// RecordFile):
//   Recording file "<path>" could not be opened: <system text>. Recording is off.
//   Recording file "<path>" is a FIFO, not a regular file. Recording is off.   (a directory, a device, ...)
//   Recording file "<path>" could not be written: <system text>. Recording is off.
//   Recording file "<path>" could not be closed: <system text>; its last records may be missing.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "diag/record_file.h"
#include "diag/sinks.h"

namespace diag {

class Recording {
 public:
  Recording(std::string path, DisplaySink& status);
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // The file used by the next switch-on; an open file is not affected.
  void SetPath(std::string path);
  std::string Path() const;

  // Opens the path for appending (created when missing). False when it cannot be opened: that is
  // reported and the switch stays off.
  bool SwitchOn() { return file_.Open(Path()); }
  // Writes out what is buffered and closes the file (if any), after any trace being written.
  void SwitchOff() { file_.Close(); }
  bool IsOn() const { return file_.IsOpen(); }
  bool HasFile() const { return file_.IsOpen(); }
  // True once a file of this recording could not be opened, written or closed.
  bool Failed() const { return file_.Failed(); }

  // Called when a failed write has turned recording off (see RecordFile::SetFailureListener).
  void SetFailureListener(std::function<void()> listener) { file_.SetFailureListener(std::move(listener)); }

  // Runs `write` with the open file (or nullptr) while the file cannot be closed.
  template <typename Write>
  void WithFile(Write&& write) {
    file_.WithFile(std::forward<Write>(write));
  }

  void FlushIfDue(std::int64_t nowMs) { file_.FlushIfDue(nowMs); }
  void Flush() { file_.Flush(); }

 private:
  mutable std::mutex pathMutex_;
  std::string path_;
  RecordFile file_;
};

}  // namespace diag
