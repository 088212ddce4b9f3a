/*
 * FindInPath looks up a bare program name in the PATH directories, in order. It returns the first
 * candidate that exists and is not a directory, or empty.
 */
#include "platform/program_start.h"

#include "platform/platform.h"
#include "win32/wide.h"

namespace platform {

std::string FindInPath(std::string_view program) {
  // Anything naming a directory or drive, such as "bin\\x" or "C:x", is not searched.
  if (program.empty() || program.find_first_of("\\/:") != std::string_view::npos) return {};
  std::string name(program);
  // A name without a dot gets ".exe": "tool" is looked up as "tool.exe", while "tool.bat" stays as
  // it is.
  if (name.find('.') == std::string::npos) name += ".exe";
  const std::wstring path =
      win32::FillWide([](wchar_t* b, DWORD n) { return ::GetEnvironmentVariableW(L"PATH", b, n); });
  std::size_t start = 0;
  while (start < path.size()) {
    // The last entry has no ';', so find returns npos and min cuts the entry at the string's end.
    const std::size_t end = std::min(path.find(L';', start), path.size());
    std::string dir = win32::Narrow(path.substr(start, end - start));
    start = end + 1;
    // Entries may be quoted; a relative one would mean the working directory.
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (dir.empty() || !IsAbsolutePath(dir)) continue;
    const std::string candidate = JoinPath(dir, name);
    const DWORD attributes = ::GetFileAttributesW(win32::Widen(candidate).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return candidate;
  }
  return {};
}

}  // namespace platform
