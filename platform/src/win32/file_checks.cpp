#include "platform/file_checks.h"

#include "platform/platform.h"
#include "platform/regular_file.h"
#include "win32/wide.h"

namespace platform {

bool DirectoryExists(const std::string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(win32::Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CanOpenForReading(const std::string& path) {
  RegularFile file;
  return !path.empty() && file.Open(path);
}

std::string AbsolutePath(const std::string& path) {
  // The system's own answer, "." and ".." taken out as Windows takes them (by the text, before any
  // link): "C:x" is relative to the current directory of drive C:, which only the system knows.
  const std::wstring wide = win32::Widen(path);
  const std::wstring full =
      win32::FillWide([&](wchar_t* b, DWORD n) { return ::GetFullPathNameW(wide.c_str(), n, b, nullptr); });
  return full.empty() ? JoinPath(CurrentDirectory(), path) : win32::Narrow(full);
}

}  // namespace platform
