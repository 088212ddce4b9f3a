/*
 * Windows file helpers: read-only attribute queries and clearing, a copy that refuses to
 * overwrite, and a file listing by pattern. Each failure returns false with the GetLastError code
 * through the optional `errorCode`.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "common/profile_text.h"
#include "platform/platform.h"
#include "win32/wide.h"

namespace platform {

using win32::Fail;
using win32::Narrow;
using win32::Widen;

// `readOnly` is set only on success.
bool GetReadOnly(const std::string& path, bool& readOnly, int* errorCode) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(errorCode, ::GetLastError());
  readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return true;
}

bool ClearReadOnly(const std::string& path, int* errorCode) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(errorCode, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return true;
  DWORD cleared = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  // With every attribute gone the file is given FILE_ATTRIBUTE_NORMAL, the value that stands for
  // no attributes.
  if (cleared == 0) cleared = FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileAttributesW(wide.c_str(), cleared)) return Fail(errorCode, ::GetLastError());
  return true;
}

bool CopyFileNoOverwrite(const std::string& from, const std::string& to, int* errorCode) {
  // TRUE makes the copy fail when `to` already exists.
  if (!::CopyFileW(Widen(from).c_str(), Widen(to).c_str(), TRUE)) return Fail(errorCode, ::GetLastError());
  return true;
}

// Lists the plain files of `dir` matching `pattern`, sorted by name; an unreadable directory or no
// match gives an empty list.
std::vector<std::string> ScanDirectory(const std::string& dir, std::string_view pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(Widen(JoinPath(dir, pattern)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Subdirectories are left out of the list.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    std::string name = Narrow(found.cFileName);
    // The search also matches the short 8.3 names; only the long name counts.
    if (detail::MatchesPattern(name, pattern)) names.push_back(std::move(name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform
