#include "file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "platform/platform.h"

namespace platform::posix {
namespace {

constexpr int kMaxLinks = 40;
constexpr char kTempMark[] = ".kvtmp-";
constexpr std::size_t kTempMarkLength = sizeof kTempMark - 1;
constexpr std::size_t kTempSuffixLength = 6;

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsTempSuffix(std::string_view s) {
  if (s.size() != kTempSuffixLength) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string TempName(const std::string& leaf) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string name = leaf + kTempMark;
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) name += kChars[pick(random)];
  return name;
}

bool WriteAll(int fd, const std::string& content, int& err) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The old file's owner and group where the system lets us keep them: root always can; another
// user keeps at least the group when a member of it, and becomes the owner otherwise, as with
// any program that replaces a file it may write but does not own.
void KeepOwnerAndMode(int fd, const struct stat* old) {
  if (old == nullptr) {
    ::fchmod(fd, 0644);
    return;
  }
  if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
    if (::fchown(fd, old->st_uid, old->st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
      // Neither could be kept: the file is the writer's, as a file it made would be.
    }
  }
  // After the change of owner, which clears set-id bits.
  ::fchmod(fd, old->st_mode & 07777);
}

// An unnamed file in the directory, or -1 when the file system has none (err 0) or on failure.
int OpenUnnamed(int dirFd, int& err) {
  err = 0;
#ifdef O_TMPFILE
  const int fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) err = errno;
#else
  (void)dirFd;
#endif
  return -1;
}

// Links the unnamed file `fd` into the directory under `name`.
bool LinkUnnamed(int dirFd, int fd, const std::string& name) {
  if (::linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT && errno != EPERM) return false;
  // AT_EMPTY_PATH needs a privilege; the /proc link of the descriptor does not.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed file `fd` a temporary name in the directory (`name` is set only on success).
bool NameUnnamed(int dirFd, int fd, const std::string& leaf, std::string& name, int& err) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = TempName(leaf);
    if (LinkUnnamed(dirFd, fd, candidate)) {
      name = candidate;
      return true;
    }
    if (errno != EEXIST) {
      err = errno;
      return false;
    }
  }
  err = EEXIST;
  return false;
}

// A new named temporary file in the directory (`name` is set only on success).
int OpenNamed(int dirFd, const std::string& leaf, std::string& name, int& err) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = TempName(leaf);
    const int fd = ::openat(dirFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      name = candidate;
      return fd;
    }
    if (errno != EEXIST) {
      err = errno;
      return -1;
    }
  }
  err = EEXIST;
  return -1;
}

}  // namespace

bool WriteTarget(const std::string& path, std::string& target, int& err) {
  target = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) == link.size()) {
      err = n < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    link.resize(static_cast<std::size_t>(n));
    target = !link.empty() && link.front() == '/' ? link : JoinPath(DirectoryOf(target), link);
    target = ResolvePath(target);
  }
  err = ELOOP;
  return false;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool DirectoryLock::Acquire(const std::string& dir, int timeoutMs, int& err) {
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    err = errno;
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      locked_ = true;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;  // no advisory locks here (ENOLCK, EOPNOTSUPP, ...)
    if (std::chrono::steady_clock::now() >= deadline) {
      err = EBUSY;
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20'000));
  }
}

void RemoveStaleTemporaries(int dirFd) {
  const int scanFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (scanFd < 0) return;
  DIR* d = ::fdopendir(scanFd);
  if (d == nullptr) {
    ::close(scanFd);
    return;
  }
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    const auto mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0 || !IsTempSuffix(name.substr(mark + kTempMarkLength)))
      continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(d);
}

bool ReplaceFile(int dirFd, const std::string& leaf, const std::string& content, const struct stat* old,
                 int& err) {
  std::string name;
  int fd = OpenUnnamed(dirFd, err);
  const bool unnamed = fd >= 0;
  if (!unnamed) {
    if (err != 0) return false;
    fd = OpenNamed(dirFd, leaf, name, err);
    if (fd < 0) return false;
  }
  bool ok = WriteAll(fd, content, err);
  if (ok) {
    KeepOwnerAndMode(fd, old);
    if (::fsync(fd) != 0) {
      err = errno;
      ok = false;
    }
  }
  if (ok && unnamed) ok = NameUnnamed(dirFd, fd, leaf, name, err);
  ::close(fd);
  if (ok && ::renameat(dirFd, name.c_str(), dirFd, leaf.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    if (!name.empty()) ::unlinkat(dirFd, name.c_str(), 0);
    return false;
  }
  ::fsync(dirFd);  // the rename itself reaches the disk
  return true;
}

}  // namespace platform::posix
