#include "platform/pending_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

bool Fail(int* errorCode, int value) {
  if (errorCode != nullptr) *errorCode = value;
  return false;
}

}  // namespace

PendingFile::PendingFile(std::string finalPath) : final_(std::move(finalPath)) {}

PendingFile::~PendingFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
}

bool PendingFile::Create(int* errorCode) {
  std::string name = final_ + ".XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Fail(errorCode, errno);
  handle_ = fd;
  temp_ = std::move(name);
  // mkstemp makes the file private to its owner; this one is an ordinary file of the user's.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return true;
}

bool PendingFile::Write(const void* data, std::size_t size, int* errorCode) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(static_cast<int>(handle_), bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return Fail(errorCode, written < 0 ? errno : EIO);
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool PendingFile::Close(int* errorCode) {
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  const int closed = ::close(fd) == 0 ? 0 : errno;
  if (synced != 0 || closed != 0) return Fail(errorCode, synced != 0 ? synced : closed);
  return true;
}

bool PendingFile::Commit(int* errorCode) {
  if (::rename(temp_.c_str(), final_.c_str()) != 0) return Fail(errorCode, errno);
  committed_ = true;
  return true;
}

}  // namespace platform
