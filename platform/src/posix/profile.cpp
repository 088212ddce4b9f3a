// Private-profile (INI) writes: every writer of a directory takes its lock for the
// whole read-modify-write, and the file is replaced atomically.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/profile_encoding.h"
#include "file_replace.h"
#include "platform/platform.h"
#include "platform/profile_document.h"

namespace platform {
namespace {

// Long enough for a writer that flushes megabytes to a slow disk; short enough that a stopped
// writer does not hang the program behind it for good.
constexpr int kLockTimeoutMs = 10'000;

bool Fail(int* errorCode, int value) {
  if (errorCode != nullptr) *errorCode = value;
  return false;
}

int ErrorOf(const FileProblem& problem) {
  switch (problem.kind) {
    case FileProblemKind::NotRegular:
      return problem.what == "a directory" ? EISDIR : EINVAL;
    case FileProblemKind::TooLarge:
      return EFBIG;
    default:
      return problem.errorCode != 0 ? problem.errorCode : EIO;
  }
}

std::string LeafOf(const std::string& path) {
  const auto slash = path.rfind(kPathSeparator);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind(kPathSeparator);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool UpdateProfileFile(const std::string& path,
                       const std::function<ProfileUpdate(const ProfileDocument* current)>& decide,
                       int* errorCode) {
  std::string target;
  int err = 0;
  if (!posix::WriteTarget(ResolvePath(path), target, err)) return Fail(errorCode, err);

  posix::DirectoryLock lock;
  if (!lock.Acquire(DirectoryOf(target), kLockTimeoutMs, err)) return Fail(errorCode, err);
  if (lock.Locked()) posix::RemoveStaleTemporaries(lock.Fd());

  // Read under the lock, so that no other writer's change can fall between read and replace.
  ProfileDocument document;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    FileProblem problem;
    if (!document.Load(target, &problem)) return Fail(errorCode, ErrorOf(problem));
  } else if (errno != ENOENT) {
    return Fail(errorCode, errno);
  }
  const ProfileUpdate update = decide(exists ? &document : nullptr);
  if (update.action == ProfileUpdate::Action::Keep) return true;
  if (exists && (st.st_mode & S_IWUSR) == 0) return Fail(errorCode, EACCES);
  if (update.action == ProfileUpdate::Action::Remove) {
    if (!exists) return true;
    if (::unlinkat(lock.Fd(), LeafOf(target).c_str(), 0) != 0) return Fail(errorCode, errno);
    ::fsync(lock.Fd());
    return true;
  }
  std::string bytes;
  if (!detail::EncodeProfileText(update.text, exists ? document.Encoding() : detail::NewProfileEncoding(),
                                 bytes))
    return Fail(errorCode, EILSEQ);
  if (!posix::ReplaceFile(lock.Fd(), LeafOf(target), bytes, exists ? &st : nullptr, err))
    return Fail(errorCode, err);
  return true;
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* errorCode) {
  if (!ProfileEntryProblem(section, key, value).empty()) return Fail(errorCode, EINVAL);
  return UpdateProfileFile(
      path,
      [&](const ProfileDocument* current) {
        const ProfileDocument none;
        return ProfileUpdate{ProfileUpdate::Action::Replace,
                             ProfileTextWithValue(current != nullptr ? *current : none, section, key, value)};
      },
      errorCode);
}

// The lock is on the directory itself: there is no file to remove.
std::string ProfileLockFile(const std::string&) {
  return {};
}

bool RemoveIdleProfileLock(const std::string&) {
  return true;
}

}  // namespace platform
