#include "platform/program_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace platform {

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string ExecutableDirectory() {
  const std::string path = ExecutablePath();
  const std::size_t slash = path.rfind(kPathSeparator);
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string(1, kPathSeparator) : path.substr(0, slash);
}

std::string FindInPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || program.empty() || program.find(kPathSeparator) != std::string_view::npos) return {};
  const std::string dirs(path);
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t colon = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty entry means the working directory, which is no place to take a program from.
    if (!dir.empty() && dir.front() == kPathSeparator) {
      const std::string candidate = JoinPath(dir, program);
      struct stat st {};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

bool IsDirectoryWritable(const std::string& directory) {
  struct stat st {};
  if (directory.empty() || ::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return ::access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
