#include "platform/pending_file.h"

#include <random>

#include "win32/wide.h"

namespace platform {
namespace {

using win32::Fail;
using win32::Widen;

HANDLE Handle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

std::string TempName(const std::string& finalPath) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string name = finalPath + ".";
  for (int i = 0; i < 6; ++i) name += kChars[pick(random)];
  return name;
}

}  // namespace

PendingFile::PendingFile(std::string finalPath) : final_(std::move(finalPath)) {}

PendingFile::~PendingFile() {
  if (handle_ != -1) ::CloseHandle(Handle(handle_));
  if (!temp_.empty() && !committed_) ::DeleteFileW(Widen(temp_).c_str());
}

bool PendingFile::Create(int* errorCode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TempName(final_);
    HANDLE file = ::CreateFileW(Widen(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(file);
      temp_ = std::move(name);
      return true;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return Fail(errorCode, ::GetLastError());
  }
  return Fail(errorCode, ERROR_FILE_EXISTS);
}

bool PendingFile::Write(const void* data, std::size_t size, int* errorCode) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(Handle(handle_), bytes, chunk, &written, nullptr))
      return Fail(errorCode, ::GetLastError());
    if (written == 0) return Fail(errorCode, ERROR_WRITE_FAULT);
    bytes += written;
    size -= written;
  }
  return true;
}

bool PendingFile::Close(int* errorCode) {
  const HANDLE file = Handle(handle_);
  handle_ = -1;
  const DWORD flushed = ::FlushFileBuffers(file) ? 0 : ::GetLastError();
  const DWORD closed = ::CloseHandle(file) ? 0 : ::GetLastError();
  if (flushed != 0 || closed != 0) return Fail(errorCode, flushed != 0 ? flushed : closed);
  return true;
}

bool PendingFile::Commit(int* errorCode) {
  if (!::MoveFileExW(Widen(temp_).c_str(), Widen(final_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Fail(errorCode, ::GetLastError());
  committed_ = true;
  return true;
}

}  // namespace platform
