// Private-profile (INI) writes: every writer of a directory takes its lock for the whole
// read-modify-write (ProfileLock), and the file is replaced atomically.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/profile_encoding.h"
#include "file_replace.h"
#include "platform/platform.h"
#include "platform/profile_document.h"
#include "platform/profile_lock.h"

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

}  // namespace

struct ProfileLock::State {
  std::string target;
  posix::DirectoryLock lock;
};

ProfileLock::ProfileLock() : state_(std::make_unique<State>()) {}
ProfileLock::~ProfileLock() = default;

const std::string& ProfileLock::Target() const {
  return state_->target;
}

bool ProfileLock::Acquire(const std::string& path, int* errorCode) {
  int err = 0;
  if (!posix::WriteTarget(ResolvePath(path), state_->target, err)) return Fail(errorCode, err);
  if (!state_->lock.Acquire(posix::DirectoryOf(state_->target), kLockTimeoutMs, err))
    return Fail(errorCode, err);
  return true;
}

bool ProfileLock::Update(const std::function<ProfileUpdate(const ProfileDocument* current)>& decide,
                         int* errorCode) {
  posix::RemoveStaleTemporaries(state_->lock.Fd());

  // Read under the lock, so that no other writer's change can fall between read and replace.
  const std::string& target = state_->target;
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
    if (::unlinkat(state_->lock.Fd(), posix::LeafOf(target).c_str(), 0) != 0) return Fail(errorCode, errno);
    ::fsync(state_->lock.Fd());
    return true;
  }
  std::string bytes;
  if (!detail::EncodeProfileText(update.text, exists ? document.Encoding() : detail::NewProfileEncoding(),
                                 bytes))
    return Fail(errorCode, EILSEQ);
  int err = 0;
  if (!posix::ReplaceFile(state_->lock.Fd(), posix::LeafOf(target), bytes, exists ? &st : nullptr, err))
    return Fail(errorCode, err);
  return true;
}

bool ProfileLock::Write(std::string_view section, std::string_view key, std::string_view value,
                        int* errorCode) {
  if (!ProfileEntryProblem(section, key, value).empty()) return Fail(errorCode, EINVAL);
  return Update(
      [&](const ProfileDocument* current) {
        const ProfileDocument none;
        return ProfileUpdate{ProfileUpdate::Action::Replace,
                             ProfileTextWithValue(current != nullptr ? *current : none, section, key, value)};
      },
      errorCode);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* errorCode) {
  if (!ProfileEntryProblem(section, key, value).empty()) return Fail(errorCode, EINVAL);
  ProfileLock lock;
  return lock.Acquire(path, errorCode) && lock.Write(section, key, value, errorCode);
}

bool UpdateProfileFile(const std::string& path,
                       const std::function<ProfileUpdate(const ProfileDocument* current)>& decide,
                       int* errorCode) {
  ProfileLock lock;
  return lock.Acquire(path, errorCode) && lock.Update(decide, errorCode);
}

// The lock is on the directory itself: there is no file to remove.
std::string ProfileLockFile(const std::string&) {
  return {};
}

bool RemoveIdleProfileLock(const std::string&) {
  return true;
}

}  // namespace platform
