// Regular files only, opened without ever waiting on a FIFO or a device.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

void Set(FileProblem* problem, FileProblem value) {
  if (problem != nullptr) *problem = std::move(value);
}

FileProblem NotRegular(const char* what) {
  FileProblem p;
  p.kind = FileProblemKind::NotRegular;
  p.what = what;
  return p;
}

FileProblem SystemProblem(int code) {
  FileProblem p;
  p.kind = code == ENOENT || code == ENOTDIR ? FileProblemKind::Missing : FileProblemKind::System;
  p.errorCode = code;
  return p;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

}  // namespace

void RegularFile::Close() {
  if (handle_ != kNoHandle) ::close(static_cast<int>(handle_));
  handle_ = kNoHandle;
  size_ = 0;
}

bool RegularFile::Open(const std::string& path, FileProblem* problem, std::uint64_t maxBytes) {
  Close();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer, in a call that not
  // even SIGTERM interrupts. O_NOCTTY: a terminal named here must not become ours.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Set(problem, SystemProblem(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    Set(problem, SystemProblem(err));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    Set(problem, NotRegular(KindOf(st.st_mode)));
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    FileProblem p;
    p.kind = FileProblemKind::TooLarge;
    p.bound = maxBytes;
    Set(problem, p);
    return false;
  }
  // Reads of a regular file never wait; blocking mode keeps them plain on every file system.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handle_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::ptrdiff_t RegularFile::Read(char* buffer, std::size_t size, FileProblem* problem) {
  if (handle_ == kNoHandle) {
    Set(problem, SystemProblem(EBADF));
    return -1;
  }
  for (;;) {
    const ssize_t n = ::read(static_cast<int>(handle_), buffer, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    Set(problem, SystemProblem(errno));
    return -1;
  }
}

std::FILE* OpenAppendFile(const std::string& path, FileProblem* problem) {
  // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of waiting for one.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    if (err == EISDIR || (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) {
      Set(problem, NotRegular(err == EISDIR ? "a directory" : KindOf(st.st_mode)));
    } else {
      Set(problem, SystemProblem(err));
    }
    return nullptr;
  }
  // The kind is decided on the opened file: a FIFO with a reader opens, and so does a device.
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    Set(problem, SystemProblem(err));
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    Set(problem, NotRegular(KindOf(st.st_mode)));
    return nullptr;
  }
  // Writes to a regular file do not wait; blocking mode keeps them plain on every file system.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "a");
  if (file == nullptr) {
    const int err = errno;
    ::close(fd);
    Set(problem, SystemProblem(err));
  }
  return file;
}

}  // namespace platform
