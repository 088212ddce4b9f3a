#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {
void SetError(int* errorCode, int value) {
  if (errorCode != nullptr) *errorCode = value;
}
}  // namespace

bool GetReadOnly(const std::string& path, bool& readOnly, int* errorCode) {
  struct stat st {};
  if (::stat(ResolvePath(path).c_str(), &st) != 0) {
    SetError(errorCode, errno);
    return false;
  }
  readOnly = (st.st_mode & S_IWUSR) == 0;
  return true;
}

bool ClearReadOnly(const std::string& path, int* errorCode) {
  const std::string target = ResolvePath(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    SetError(errorCode, errno);
    return false;
  }
  if ((st.st_mode & S_IWUSR) != 0) return true;
  if (::chmod(target.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
    SetError(errorCode, errno);
    return false;
  }
  return true;
}

bool CopyFileNoOverwrite(const std::string& from, const std::string& to, int* errorCode) {
  // Only a regular file is copied: O_NONBLOCK keeps a FIFO from hanging the open.
  const int in = ::open(ResolvePath(from).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) {
    SetError(errorCode, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetError(errorCode, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    ::close(in);
    return false;
  }
  ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    SetError(errorCode, errno);
    ::close(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  const int err = errno;
  if (::fsync(out) != 0 && ok) ok = false;
  ::close(out);
  ::close(in);
  if (!ok) {
    ::unlink(to.c_str());
    SetError(errorCode, err != 0 ? err : EIO);
  }
  return ok;
}

std::vector<std::string> ScanDirectory(const std::string& dir, std::string_view pattern) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  const std::string pat(pattern);
  while (dirent* entry = ::readdir(d)) {
    if (::fnmatch(pat.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
    struct stat st {};
    if (::stat(JoinPath(dir, entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform
