/*
 * POSIX path helpers: the RP1210 directory, separator and absolute-path tests, joining, opening
 * files, and a lookup that tolerates a wrongly cased last component. ResolvePath only corrects the
 * final name, never a directory along the way.
 */
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace platform {

std::string Rp1210Directory() {
  const char* dir = std::getenv("RP1210_DIR");
  // An empty RP1210_DIR counts as unset, so "/rp1210" is used.
  if (dir != nullptr && *dir != '\0') return dir;
  return "/rp1210";
}

bool IsPathSeparator(char c) {
  return c == '/';
}

bool IsAbsolutePath(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

std::filesystem::path FileSystemPath(const std::string& path) {
  return std::filesystem::path(path);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* OpenTemporaryFile() {
  return std::tmpfile();
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // A separator is added only when needed: ("/a", "b") and ("/a/", "b") both give "/a/b", while
  // ("", "b") gives just "b".
  if (!path.empty() && path.back() != kPathSeparator) path += kPathSeparator;
  path += name;
  return path;
}

std::string ResolvePath(const std::string& path) {
  struct stat st {};
  // An existing path is returned unchanged, without scanning its directory.
  if (::stat(path.c_str(), &st) == 0) return path;

  const auto slash = path.rfind(kPathSeparator);
  // Examples: "foo.ini" splits into "." and "foo.ini", "/x" into "/" and "x", "/etc/Foo.INI" into
  // "/etc" and "Foo.INI".
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path ending in a separator has no name to match and is returned as given.
  if (name.empty()) return path;

  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return path;
  std::string found;
  while (dirent* entry = ::readdir(d)) {
    // The first case-insensitive match in readdir order wins; if several entries differ only in
    // case, which one is taken is not fixed.
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(d);
  if (found.empty()) return path;
  // Without a slash the bare found name comes back, not "./" plus it.
  return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string CurrentDirectory() {
  char buffer[4096];
  // A failing getcwd, including one whose path does not fit the buffer, yields an empty string.
  if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
  return buffer;
}

}  // namespace platform
