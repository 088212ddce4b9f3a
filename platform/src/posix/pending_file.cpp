/*
 * A PendingFile writes into a new file in the target's directory, and that file takes the final
 * name only on Commit. The calls go in order: Create opens the directory and makes the file, Write
 * appends, Close syncs, and Commit publishes. Before a successful Create, and after a successful
 * Commit, every call fails with EBADF.
 */
#include "platform/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_replace.h"

namespace platform {
namespace {

// Fail always returns false, so "ok || Fail(...)" returns the call's own result and records the
// code only when that call failed.
bool Fail(int* errorCode, int value) {
  if (errorCode != nullptr) *errorCode = value;
  return false;
}

}  // namespace

struct PendingFile::State {
  ~State() {
    file.reset();  // before the directory it lives in
    if (dirFd >= 0) ::close(dirFd);
  }
  // Owned descriptor of the target's directory; -1 means none is open. It is closed only after the
  // file has been reset.
  int dirFd = -1;
  std::unique_ptr<posix::NewFile> file;
};

PendingFile::PendingFile(std::string finalPath)
    : final_(std::move(finalPath)), state_(std::make_unique<State>()) {}

PendingFile::~PendingFile() = default;

bool PendingFile::Create(int* errorCode) {
  // A fresh State makes Create start over: a second call drops the earlier file and directory
  // descriptor.
  state_ = std::make_unique<State>();
  state_->dirFd = ::open(posix::DirectoryOf(final_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (state_->dirFd < 0) return Fail(errorCode, errno);
  // What killed writers left here goes first.
  posix::RemoveStaleTemporaries(state_->dirFd);
  // An ordinary file of the user's: the mode a new file gets, after the umask.
  state_->file = std::make_unique<posix::NewFile>();
  int err = 0;
  if (!state_->file->Create(state_->dirFd, posix::LeafOf(final_), true, 0666, err)) {
    // Without a file, the later Write, Close and Commit calls report EBADF.
    state_->file.reset();
    return Fail(errorCode, err);
  }
  return true;
}

bool PendingFile::Write(const void* data, std::size_t size, int* errorCode) {
  int err = 0;
  // EBADF stands for both "never created" and "already committed".
  if (!state_->file) return Fail(errorCode, EBADF);
  return state_->file->Write(data, size, err) || Fail(errorCode, err);
}

bool PendingFile::Close(int* errorCode) {
  int err = 0;
  if (!state_->file) return Fail(errorCode, EBADF);
  // Close only syncs the data; the file stays held, ready for Commit.
  return state_->file->Sync(err) || Fail(errorCode, err);
}

bool PendingFile::Commit(int* errorCode) {
  int err = 0;
  if (!state_->file) return Fail(errorCode, EBADF);
  if (!state_->file->Publish(true, err)) return Fail(errorCode, err);
  // After a successful publish the file is released, so any further call fails with EBADF.
  state_->file.reset();
  return true;
}

}  // namespace platform
