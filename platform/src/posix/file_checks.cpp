#include "platform/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace platform {

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CanOpenForReading(const std::string& path) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

std::string AbsolutePath(const std::string& path) {
  const std::string absolute =
      !path.empty() && path.front() == kPathSeparator ? path : JoinPath(CurrentDirectory(), path);
  // The components without empty ones and ".".
  std::vector<std::string> parts;
  std::size_t lastUp = std::string::npos;  // the last ".." among them
  for (std::size_t start = 0; start <= absolute.size();) {
    const std::size_t end = std::min(absolute.find(kPathSeparator, start), absolute.size());
    const std::string part = absolute.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (part == "..") lastUp = parts.size();
      parts.push_back(part);
    }
    start = end + 1;
  }
  // ".." leaves the directory its left side names, which a symbolic link makes another than the
  // text says: the system resolves everything up to the last "..", when it can.
  std::string normal;
  std::size_t from = 0;
  if (lastUp != std::string::npos) {
    std::string prefix;
    for (std::size_t i = 0; i <= lastUp; ++i) prefix += kPathSeparator + parts[i];
    if (char* real = ::realpath(prefix.c_str(), nullptr)) {
      normal = real == std::string(1, kPathSeparator) ? std::string() : std::string(real);
      std::free(real);
      from = lastUp + 1;
    }
  }
  // What is left, or all when the system could not: ".." takes away the component before it.
  std::vector<std::string> kept;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (parts[i] != "..") {
      kept.push_back(parts[i]);
    } else if (!kept.empty()) {
      kept.pop_back();
    }
  }
  for (const std::string& part : kept) normal += kPathSeparator + part;
  return normal.empty() ? std::string(1, kPathSeparator) : normal;
}

}  // namespace platform
