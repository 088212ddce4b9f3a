/*
 * Copies a regular file to a new name that must not yet exist, keeping the source's permission
 * bits. The copy is written to a temporary file in the target's directory, synced, and only then
 * published under the target name, so an interrupted copy never leaves a partial target. Failures
 * return false with an errno value through the optional `errorCode`.
 */
#include "platform/whole_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file_replace.h"
#include "platform/platform.h"
#include "platform/regular_file.h"

namespace platform {
namespace {

// Stores the code only when the caller asked for one; always returns false so callers can return
// it directly.
bool Fail(int* errorCode, int value) {
  if (errorCode != nullptr) *errorCode = value;
  return false;
}

// Gives errno values to file problems: a directory becomes EISDIR, another non-regular file
// EINVAL, and a problem without a code EIO.
int ErrorOf(const FileProblem& problem) {
  if (problem.kind == FileProblemKind::NotRegular) return problem.what == "a directory" ? EISDIR : EINVAL;
  return problem.errorCode != 0 ? problem.errorCode : EIO;
}

// All of `in` into `out`; 0 or the errno of the failure.
int CopyBytes(RegularFile& in, posix::NewFile& out) {
  char buffer[65536];
  for (;;) {
    FileProblem problem;
    const std::ptrdiff_t n = in.Read(buffer, sizeof buffer, &problem);
    // A read of zero bytes is the end of the file.
    if (n == 0) return 0;
    if (n < 0) return ErrorOf(problem);
    int err = 0;
    if (!out.Write(buffer, static_cast<std::size_t>(n), err)) return err;
  }
}

}  // namespace

bool CopyFileWhole(const std::string& from, const std::string& to, int* errorCode) {
  const std::string source = ResolvePath(from);
  RegularFile in;
  FileProblem problem;
  if (!in.Open(source, &problem)) return Fail(errorCode, ErrorOf(problem));
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return Fail(errorCode, errno);
  struct stat existing {};
  // Any existing entry at the target, even a dangling symbolic link, refuses the copy before any
  // work is done.
  if (::lstat(to.c_str(), &existing) == 0) return Fail(errorCode, EEXIST);

  const int dirFd = ::open(posix::DirectoryOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return Fail(errorCode, errno);
  int err = 0;
  {
    // What killed copies left here goes first; then this one, which is named only when whole.
    posix::RemoveStaleTemporaries(dirFd);
    posix::NewFile out;
    // Only the permission bits and the set-id and sticky bits (07777) are carried over, never the
    // file type.
    if (!out.Create(dirFd, posix::LeafOf(to), true, st.st_mode & 07777, err)) {
      ::close(dirFd);
      return Fail(errorCode, err);
    }
    err = CopyBytes(in, out);
    // The mode again: creation applied the umask to it.
    if (err == 0 && ::fchmod(out.Fd(), st.st_mode & 07777) != 0) err = errno;
    if (err == 0) out.Sync(err);
    // Publish with false does not replace, so a target created meanwhile still makes the copy
    // fail.
    if (err == 0) out.Publish(false, err);
  }
  ::close(dirFd);
  // On success `errorCode` is left untouched.
  return err == 0 || Fail(errorCode, err);
}

}  // namespace platform
