#pragma once
// A file that cannot grow, as on a full disk, for the tests of writers' failures. POSIX only.
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>

namespace testsupport {

// Creates the regular file `path` holding `size` bytes (a hole, no disk space) and, for as long as
// the object lives, lets no file of the process grow past `size` bytes (RLIMIT_FSIZE, with SIGXFSZ
// ignored so that the write fails instead of ending the process): appending to the file fails
// with EFBIG. Other files the test writes meanwhile must stay smaller than `size`.
class FileThatCannotGrow {
 public:
  static constexpr int kError = EFBIG;

  explicit FileThatCannotGrow(std::string path, std::uint64_t size = 1u << 20);
  ~FileThatCannotGrow();
  FileThatCannotGrow(const FileThatCannotGrow&) = delete;
  FileThatCannotGrow& operator=(const FileThatCannotGrow&) = delete;

  const std::string& path() const { return path_; }
  // False when the file could not be made or the limit not set (the test should fail).
  bool Ready() const { return ready_; }

 private:
  std::string path_;
  bool ready_ = false;
  struct rlimit saved_ {};
  struct sigaction savedAction_ {};
};

}  // namespace testsupport
