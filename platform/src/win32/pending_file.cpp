/*
 * PendingFile on Windows is a win32::NewFile in a State that is replaced on each Create. Create
 * sweeps stale hidden temporaries and makes the hidden file, Write adds bytes, Close flushes them,
 * and Commit renames the file over the final path. Before a successful Create, every other call
 * fails with ERROR_INVALID_HANDLE.
 */
#include "platform/pending_file.h"

#include "win32/new_file.h"

namespace platform {

using win32::Fail;
using win32::Widen;

struct PendingFile::State {
  win32::NewFile file;
  bool created = false;
};

PendingFile::PendingFile(std::string finalPath)
    : final_(std::move(finalPath)), state_(std::make_unique<State>()) {}

PendingFile::~PendingFile() = default;

bool PendingFile::Create(int* errorCode) {
  // Replacing State destroys any earlier NewFile, which removes it unless it was published.
  state_ = std::make_unique<State>();
  const std::wstring target = Widen(final_);
  // What killed writers left here goes first.
  win32::RemoveStaleTemporaries(win32::DirectoryOf(target), true);
  DWORD error = 0;
  if (!state_->file.Create(target, error)) return Fail(errorCode, error);
  state_->created = true;
  return true;
}

bool PendingFile::Write(const void* data, std::size_t size, int* errorCode) {
  // This preset is the error reported when Create has not succeeded, because the short-circuit
  // then skips the write.
  DWORD error = ERROR_INVALID_HANDLE;
  return (state_->created && state_->file.Write(data, size, error)) || Fail(errorCode, error);
}

bool PendingFile::Close(int* errorCode) {
  DWORD error = ERROR_INVALID_HANDLE;
  return (state_->created && state_->file.Flush(error)) || Fail(errorCode, error);
}

bool PendingFile::Commit(int* errorCode) {
  DWORD error = ERROR_INVALID_HANDLE;
  // The hidden attribute is dropped before the rename, so the file never appears under its final
  // name hidden.
  return (state_->created && state_->file.SetAttributes(FILE_ATTRIBUTE_NORMAL, error) &&
          state_->file.Publish(true, error)) ||
         Fail(errorCode, error);
}

}  // namespace platform
