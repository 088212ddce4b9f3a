// Directory listings with FindFirstFileEx over every name, matched by our own pattern rules
// (name_pattern.h): the system's own matching also looks at the short 8.3 names.
#include "platform/directory_entries.h"

#include <algorithm>

#include "platform/platform.h"
#include "win32/name_pattern.h"
#include "win32/wide.h"

namespace platform {

std::vector<DirectoryEntry> ScanDirectoryEntries(const std::string& dir, std::string_view pattern) {
  std::vector<DirectoryEntry> entries;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW(win32::Widen(JoinPath(dir, "*")).c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    std::string name = win32::Narrow(found.cFileName);
    if (name == "." || name == ".." || !win32::MatchesPattern(name, pattern)) continue;
    DWORD attributes = found.dwFileAttributes;
    // A link counts as what it points to.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      attributes = ::GetFileAttributesW(win32::Widen(JoinPath(dir, name)).c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) attributes = found.dwFileAttributes;
    }
    entries.push_back({std::move(name), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace platform
