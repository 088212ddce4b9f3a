/*
 * Lists the names in a directory that match a shell wildcard, with letters compared without regard
 * to case and a leading dot matched only by a dot in the pattern. Each entry is marked as a
 * directory or not, and the list is sorted by byte order. A directory that cannot be opened gives
 * an empty list.
 */
#include "platform/directory_entries.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/platform.h"

namespace platform {

std::vector<DirectoryEntry> ScanDirectoryEntries(const std::string& dir, std::string_view pattern) {
  std::vector<DirectoryEntry> entries;
  const std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return entries;
  const std::string pat(pattern);
  while (const dirent* entry = ::readdir(d.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (::fnmatch(pat.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
    struct stat st {};
    // stat follows symbolic links, so a link to a directory counts as a directory; a name that
    // stat cannot read counts as not one.
    const bool isDirectory = ::stat(JoinPath(dir, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entries.push_back({std::string(name), isDirectory});
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace platform
