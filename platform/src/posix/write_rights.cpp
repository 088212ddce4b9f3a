#include "platform/write_rights.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_replace.h"
#include "platform/platform.h"

namespace platform {
namespace {

// The rights of the effective user, as the kernel will judge the write (root passes the
// permission bits but not a read-only file system).
int EffectiveAccess(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind(kPathSeparator);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string(1, kPathSeparator) : path.substr(0, slash);
}

}  // namespace

std::optional<RightsProblem> CheckCreateRights(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return RightsProblem{MissingRight::WriteDirectory, dir, errno};
  if (!S_ISDIR(st.st_mode)) return RightsProblem{MissingRight::WriteDirectory, dir, ENOTDIR};
  if (const int error = EffectiveAccess(dir, W_OK | X_OK); error != 0)
    return RightsProblem{MissingRight::WriteDirectory, dir, error};
  return std::nullopt;
}

std::optional<RightsProblem> CheckReplaceRights(const std::string& path, bool readOnlyIsFine) {
  // The file the write really replaces, and so the directory it happens in: a symbolic link's
  // final target.
  std::string file;
  int loop = 0;
  if (!posix::WriteTarget(ResolvePath(path), file, loop))
    return RightsProblem{MissingRight::ReadFile, path, loop};
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return RightsProblem{MissingRight::ReadFile, file, errno};
  if (const int error = EffectiveAccess(file, R_OK); error != 0)
    return RightsProblem{MissingRight::ReadFile, file, error};
  const bool readOnly = (st.st_mode & S_IWUSR) == 0;
  if (readOnly && !readOnlyIsFine) return RightsProblem{MissingRight::WriteFile, file, EACCES, true};
  if (!readOnly) {
    if (const int error = EffectiveAccess(file, W_OK); error != 0)
      return RightsProblem{MissingRight::WriteFile, file, error};
  }
  const std::string dir = DirectoryOf(file);
  if (auto problem = CheckCreateRights(dir)) return problem;
  // In a sticky directory only the owner of a file (or of the directory) may rename over it.
  struct stat dirSt {};
  const uid_t me = ::geteuid();
  if (::stat(dir.c_str(), &dirSt) == 0 && (dirSt.st_mode & S_ISVTX) != 0 && me != 0 && st.st_uid != me &&
      dirSt.st_uid != me) {
    return RightsProblem{MissingRight::WriteDirectory, dir, EPERM};
  }
  return std::nullopt;
}

}  // namespace platform
