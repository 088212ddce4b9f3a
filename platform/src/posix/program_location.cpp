/*
 * Finds the running program's directory through /proc/self/exe, and turns a DLL name into the
 * lower-case .so file name used on POSIX.
 */
#include "platform/program_location.h"

#include <unistd.h>

#include <cctype>
#include <string>

#include "platform/platform.h"

namespace platform {

std::string ProgramDirectory() {
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  const std::string path(buffer, static_cast<std::size_t>(length));
  const auto slash = path.rfind(kPathSeparator);
  if (slash == std::string::npos) return {};
  // "/usr/bin/tool" gives "/usr/bin", and "/tool" gives "/" rather than an empty string.
  return slash == 0 ? std::string(1, kPathSeparator) : path.substr(0, slash);
}

std::string NativeLibraryFileName(std::string_view dllName) {
  std::string base(dllName);
  for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The name is lower-cased before the compare, so "J2534.DLL" becomes "j2534.so"; a bare ".dll"
  // is too short to strip and becomes ".dll.so".
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".dll") == 0) base.resize(base.size() - 4);
  return base + ".so";
}

}  // namespace platform
