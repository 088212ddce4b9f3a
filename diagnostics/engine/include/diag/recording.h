#pragma once
// The data recording switch and file. While the switch is on and the file is open, the trace of
// every received message is appended to it. The file is written by the request/read thread and
// opened and closed by the window thread; one lock keeps a trace from ever being written to a
// file that is being closed.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace diag {

class Recording {
 public:
  explicit Recording(std::string path);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // The file used by the next switch-on; an open file is not affected.
  void SetPath(std::string path);
  std::string Path() const;

  // Opens the path for appending (created when missing). A file that cannot be opened leaves
  // the switch on with no file: nothing is recorded and nothing is reported.
  void SwitchOn();
  // Closes the file (if any), after any trace being written to it.
  void SwitchOff();
  bool IsOn() const;
  bool HasFile() const;

  // Runs `write` with the open file (or nullptr) while the file cannot be closed.
  template <typename Write>
  void WithFile(Write&& write) {
    std::lock_guard lock(mutex_);
    write(file_.get());
  }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  mutable std::mutex mutex_;
  std::string path_;
  bool on_ = false;
  std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace diag
