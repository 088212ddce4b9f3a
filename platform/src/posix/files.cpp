/*
 * Reports and clears a file's owner-write bit, copies a file without overwriting its target, and
 * lists the regular files of a directory whose names match a glob pattern. The read-only functions
 * pass the path through ResolvePath first, so a missing name can still match a differently cased
 * entry. Failures hand their errno to an optional out-parameter through SetError.
 */
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/whole_copy.h"

namespace platform {
namespace {
// A null errorCode means the caller does not want the code, so it is simply not written.
void SetError(int* errorCode, int value) {
  if (errorCode != nullptr) *errorCode = value;
}
}  // namespace

bool GetReadOnly(const std::string& path, bool& readOnly, int* errorCode) {
  struct stat st {};
  if (::stat(ResolvePath(path).c_str(), &st) != 0) {
    SetError(errorCode, errno);
    return false;
  }
  // Only the owner-write bit counts: a file writable by its group or by others but not by its
  // owner reads as read-only.
  readOnly = (st.st_mode & S_IWUSR) == 0;
  return true;
}

bool ClearReadOnly(const std::string& path, int* errorCode) {
  const std::string target = ResolvePath(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    SetError(errorCode, errno);
    return false;
  }
  // An already writable file is left alone, so no chmod runs and no error can come from one.
  if ((st.st_mode & S_IWUSR) != 0) return true;
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits that st_mode also carries.
  if (::chmod(target.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
    SetError(errorCode, errno);
    return false;
  }
  return true;
}

bool CopyFileNoOverwrite(const std::string& from, const std::string& to, int* errorCode) {
  // One copy for every caller: regular files only, and never a half-written file under `to`.
  return CopyFileWhole(from, to, errorCode);
}

std::vector<std::string> ScanDirectory(const std::string& dir, std::string_view pattern) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  // A directory that cannot be opened gives the same empty list as one with no matching file.
  if (d == nullptr) return names;
  const std::string pat(pattern);
  while (dirent* entry = ::readdir(d)) {
    // FNM_CASEFOLD makes "*.INI" match "a.ini"; FNM_PERIOD makes a leading dot need an explicit
    // match, so "*.ini" skips ".hidden.ini".
    if (::fnmatch(pat.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) != 0) continue;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is listed, while directories, FIFOs
    // and dangling links are not.
    if (::stat(JoinPath(dir, entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(d);
  // readdir gives no fixed order, so sorting makes the list byte-wise ordered and repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace platform
