#include <algorithm>
#include <string>
#include <vector>

#include "platform/directory_entries.h"
#include "platform/platform.h"
#include "platform/regular_file.h"
#include "win32/wide.h"

namespace platform {

using win32::Fail;
using win32::Narrow;
using win32::Widen;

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
  if (cleared == 0) cleared = FILE_ATTRIBUTE_NORMAL;
  if (!::SetFileAttributesW(wide.c_str(), cleared)) return Fail(errorCode, ::GetLastError());
  return true;
}

bool CopyFileNoOverwrite(const std::string& from, const std::string& to, int* errorCode) {
  // Only a regular file is copied: CopyFile would read a device as well.
  RegularFile source;
  FileProblem problem;
  if (!source.Open(from, &problem)) {
    if (problem.kind == FileProblemKind::NotRegular)
      return Fail(errorCode, static_cast<DWORD>(problem.what == "a directory" ? kErrorIsDirectory
                                                                              : kErrorInvalidArgument));
    return Fail(errorCode, static_cast<DWORD>(problem.errorCode));
  }
  source.Close();
  if (!::CopyFileW(Widen(from).c_str(), Widen(to).c_str(), TRUE)) return Fail(errorCode, ::GetLastError());
  return true;
}

std::vector<std::string> ScanDirectory(const std::string& dir, std::string_view pattern) {
  std::vector<std::string> names;
  for (DirectoryEntry& entry : ScanDirectoryEntries(dir, pattern)) {
    if (!entry.isDirectory) names.push_back(std::move(entry.name));
  }
  return names;
}

}  // namespace platform
