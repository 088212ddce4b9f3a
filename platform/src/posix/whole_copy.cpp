#include "platform/whole_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"

namespace platform {
namespace {

void SetError(int* errorCode, int value) {
  if (errorCode != nullptr) *errorCode = value;
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now; false when the close reported an error (a delayed write failure).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// All of `in` into `out`; 0 or the errno of the failure.
int CopyBytes(int in, int out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += w;
    }
  }
}

// Gives `temp` the name `to` unless `to` exists; 0 or the errno of the failure.
int RenameNoReplace(const std::string& temp, const std::string& to) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // A file system without the no-replace rename: a hard link fails just the same when the name
  // is taken.
  if (::link(temp.c_str(), to.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

std::string TempNameBeside(const std::string& to) {
  const auto slash = to.rfind(kPathSeparator);
  const std::string dir = slash == std::string::npos ? std::string() : to.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? to : to.substr(slash + 1);
  return dir + ".tmp-" + name + ".XXXXXX";
}

// Makes the new name itself durable; a failure here leaves a complete file behind either way.
void SyncDirectoryOf(const std::string& path) {
  const auto slash = path.rfind(kPathSeparator);
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  Descriptor d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.Get() >= 0) ::fsync(d.Get());
}

}  // namespace

bool CopyFileWhole(const std::string& from, const std::string& to, int* errorCode) {
  Descriptor in(::open(ResolvePath(from).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (in.Get() < 0 || ::fstat(in.Get(), &st) != 0) {
    SetError(errorCode, errno);
    return false;
  }
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0) {
    SetError(errorCode, EEXIST);
    return false;
  }
  std::string temp = TempNameBeside(to);
  Descriptor out(::mkostemp(temp.data(), O_CLOEXEC));
  if (out.Get() < 0) {
    SetError(errorCode, errno);
    return false;
  }
  int error = CopyBytes(in.Get(), out.Get());
  if (error == 0 && ::fchmod(out.Get(), st.st_mode & 07777) != 0) error = errno;
  if (error == 0 && ::fsync(out.Get()) != 0) error = errno;
  if (!out.Close() && error == 0) error = errno;
  if (error == 0) error = RenameNoReplace(temp, to);
  if (error != 0) {
    ::unlink(temp.c_str());
    SetError(errorCode, error);
    return false;
  }
  SyncDirectoryOf(to);
  return true;
}

}  // namespace platform
