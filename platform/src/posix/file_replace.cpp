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

bool IsTempSuffix(std::string_view s) {
  if (s.size() != kTempSuffixLength) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string TempName(const std::string& leaf, bool hidden) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string name = (hidden ? "." : "") + leaf + kTempMark;
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) name += kChars[pick(random)];
  return name;
}

// Our own temporary names: "<leaf>.kvtmp-XXXXXX", or hidden ".<leaf>.kvtmp-XXXXXX".
bool IsTemporaryName(std::string_view name) {
  const auto mark = name.rfind(kTempMark);
  return mark != std::string_view::npos && mark != 0 && IsTempSuffix(name.substr(mark + kTempMarkLength));
}

bool WriteAll(int fd, const void* data, std::size_t size, int& err) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = EIO;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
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

// The writer's mark on its file, held until it closes it. Taken at once: nothing else has the
// file yet, except a sweeper that found a named file in the instant before (see Create).
void MarkLive(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// An unnamed file in the directory, or -1 when the file system has none (err 0) or on failure.
int OpenUnnamed(int dirFd, mode_t mode, int& err) {
  err = 0;
#ifdef O_TMPFILE
  const int fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) err = errno;
#else
  (void)dirFd;
  (void)mode;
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

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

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

NewFile::~NewFile() {
  if (fd_ < 0) return;
  // Unlinked before the close releases the writer's mark, so that no sweeper takes a file still
  // ours for a stale one.
  if (!temp_.empty() && !published_) ::unlinkat(dirFd_, temp_.c_str(), 0);
  ::close(fd_);
}

bool NewFile::Create(int dirFd, const std::string& leaf, bool hidden, mode_t mode, int& err) {
  dirFd_ = dirFd;
  leaf_ = leaf;
  hidden_ = hidden;
  fd_ = OpenUnnamed(dirFd, mode, err);
  if (fd_ >= 0) {
    MarkLive(fd_);
    return true;
  }
  if (err != 0) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = TempName(leaf, hidden);
    const int fd = ::openat(dirFd, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      err = errno;
      return false;
    }
    MarkLive(fd);
    // A sweeper that opened the name before the mark was set may have removed it meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    temp_ = candidate;
    return true;
  }
  err = EEXIST;
  return false;
}

bool NewFile::Write(const void* data, std::size_t size, int& err) {
  return WriteAll(fd_, data, size, err);
}

bool NewFile::Sync(int& err) {
  if (::fsync(fd_) == 0) return true;
  err = errno;
  return false;
}

bool NewFile::Name(int& err) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = TempName(leaf_, hidden_);
    if (LinkUnnamed(dirFd_, fd_, candidate)) {
      temp_ = candidate;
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

bool NewFile::Publish(bool replace, int& err) {
  if (temp_.empty()) {
    // Unnamed: without replacing, the file takes the name directly, as a link fails when the name
    // is taken; a rename over a file needs a name to rename.
    if (!replace) {
      if (!LinkUnnamed(dirFd_, fd_, leaf_)) {
        err = errno;
        return false;
      }
      published_ = true;
      ::fsync(dirFd_);
      return true;
    }
    if (!Name(err)) return false;
  }
  if (replace) {
    if (::renameat(dirFd_, temp_.c_str(), dirFd_, leaf_.c_str()) != 0) {
      err = errno;
      return false;
    }
  } else {
    // The no-replace rename; a file system without it is served as well by a link, which fails
    // just the same when the name is taken.
    if (::renameat2(dirFd_, temp_.c_str(), dirFd_, leaf_.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        err = errno;
        return false;
      }
      if (::linkat(dirFd_, temp_.c_str(), dirFd_, leaf_.c_str(), 0) != 0) {
        err = errno;
        return false;
      }
      ::unlinkat(dirFd_, temp_.c_str(), 0);
    }
  }
  published_ = true;
  ::fsync(dirFd_);  // the new name itself reaches the disk
  return true;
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
    if (!IsTemporaryName(entry->d_name)) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // Only a regular file of that name that no writer marks as its own; still the same file.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::close(fd);
  }
  ::closedir(d);
}

bool ReplaceFile(int dirFd, const std::string& leaf, const std::string& content, const struct stat* old,
                 int& err) {
  NewFile file;
  if (!file.Create(dirFd, leaf, false, 0600, err) || !file.Write(content.data(), content.size(), err))
    return false;
  KeepOwnerAndMode(file.Fd(), old);
  return file.Sync(err) && file.Publish(true, err);
}

}  // namespace platform::posix
