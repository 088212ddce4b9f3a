/*
 * Makes a file of a given size that this process cannot write past. The constructor sizes the
 * file, ignores SIGXFSZ and lowers the soft RLIMIT_FSIZE to that size, so a write beyond it fails
 * instead of killing the process. The destructor restores both, but only when every step
 * succeeded.
 */
#include "testsupport/full_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace testsupport {

FileThatCannotGrow::FileThatCannotGrow(std::string path, std::uint64_t size) : path_(std::move(path)) {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  if (!sized || ::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  if (::sigaction(SIGXFSZ, &ignore, &savedAction_) != 0) return;
  struct rlimit limit = saved_;
  limit.rlim_cur = static_cast<rlim_t>(size);
  ready_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  // A failed limit change undoes the signal change; ready_ stays false, so the destructor restores
  // nothing.
  if (!ready_) ::sigaction(SIGXFSZ, &savedAction_, nullptr);
}

FileThatCannotGrow::~FileThatCannotGrow() {
  if (!ready_) return;
  ::setrlimit(RLIMIT_FSIZE, &saved_);
  ::sigaction(SIGXFSZ, &savedAction_, nullptr);
}

}  // namespace testsupport
