#pragma once
// Listing a directory the way a search by pattern reports it: files and sub-directories alike,
// each marked, so that a caller can skip the directories whose names happen to match.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DirectoryEntry {
  std::string name;  // the name inside the directory, not a path
  bool isDirectory = false;
};

// The entries of `dir` whose names match `pattern` ('*' and '?', compared without regard to case;
// "." and ".." are never listed), sorted byte-wise by name. A link counts as what it points to.
// Empty when the directory cannot be read.
std::vector<DirectoryEntry> ScanDirectoryEntries(const std::string& dir, std::string_view pattern);

}  // namespace platform
