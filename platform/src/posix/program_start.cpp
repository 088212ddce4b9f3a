/*
 * Searches the absolute directories listed in PATH, in order, for an executable regular file of
 * the given name, and returns the first full path found or an empty string.
 */
#include "platform/program_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/platform.h"

namespace platform {

std::string FindInPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  // A missing PATH, an empty name, or a name holding a separator gives an empty result rather than
  // a search.
  if (path == nullptr || program.empty() || program.find(kPathSeparator) != std::string_view::npos) return {};
  const std::string dirs(path);
  std::size_t start = 0;
  // Using "<=" lets the empty entry after a trailing colon be visited, so "/bin:" yields "/bin"
  // and then "", which is skipped.
  while (start <= dirs.size()) {
    const std::size_t colon = dirs.find(':', start);
    const std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty entry means the working directory, which is no place to take a program from.
    if (!dir.empty() && dir.front() == kPathSeparator) {
      const std::string candidate = JoinPath(dir, program);
      struct stat st {};
      // stat follows links, so a link to an executable counts; access checks execute rights with
      // the real user and group IDs.
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

}  // namespace platform
