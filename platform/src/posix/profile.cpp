// Private-profile (INI) access with the Windows semantics that users' RP1210 files rely on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/profile_text.h"
#include "platform/platform.h"

namespace platform {
namespace {

bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

void SetError(int* errorCode, int value) {
  if (errorCode != nullptr) *errorCode = value;
}

bool WriteAtomically(const std::string& path, const std::string& content, mode_t mode, int* errorCode) {
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    SetError(errorCode, errno);
    return false;
  }
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      SetError(errorCode, err);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    SetError(errorCode, err);
    return false;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    SetError(errorCode, err);
    return false;
  }
  return true;
}

}  // namespace

bool ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                       std::string& value) {
  value.clear();
  std::string text;
  if (!ReadWhole(ResolvePath(path), text)) return false;
  return detail::FindProfileValue(text, section, key, value);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* errorCode) {
  const std::string target = ResolvePath(path);
  std::string text;
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if ((st.st_mode & S_IWUSR) == 0) {
      SetError(errorCode, EACCES);
      return false;
    }
    mode = st.st_mode & 07777;
    if (!ReadWhole(target, text)) {
      SetError(errorCode, errno != 0 ? errno : EIO);
      return false;
    }
  } else if (errno != ENOENT) {
    SetError(errorCode, errno);
    return false;
  }
  return WriteAtomically(target, detail::SetProfileValue(text, section, key, value, "\n"), mode, errorCode);
}

}  // namespace platform
