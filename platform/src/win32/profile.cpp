// Private-profile (INI) writes on Windows with the promises of the POSIX writer where Windows
// allows them: every writer of a directory holds its lock for the whole read-modify-write, and the
// file is replaced atomically. WritePrivateProfileString does neither: two programs writing one
// file at once lose each other's keys, and a crash in the middle of its rewrite leaves a torn file.
#include <algorithm>
#include <chrono>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/profile_encoding.h"
#include "platform/platform.h"
#include "platform/profile_document.h"
#include "platform/profile_lock.h"
#include "win32/handle.h"
#include "win32/new_file.h"

namespace platform {
namespace {

using win32::Fail;
using win32::FillWide;
using win32::Handle;
using win32::Narrow;
using win32::Widen;

// Long enough for a writer that flushes megabytes to a slow disk; short enough that a stopped
// writer does not hang the program behind it for good.
constexpr int kLockTimeoutMs = 10'000;
// How long a rename over the file waits for readers that hold it open.
constexpr int kReaderWaitMs = 2'000;
// The lock every writer of a directory takes. It stays in the directory: a lock file removed by
// its holder could be locked by a waiter that opened it before, while a newcomer creates and
// locks a fresh one.
constexpr wchar_t kLockName[] = L".kvlock";
// The INI writer's temporary files, "NAME.kvtmp-XXXXXX" (see win32::RemoveStaleTemporaries).
constexpr wchar_t kTempMark[] = L".kvtmp-";
constexpr std::size_t kTempSuffixLength = 6;

// An exclusive lock on the directory's lock file, held while it lives.
class DirectoryLock {
 public:
  // Waits for the lock at most `timeoutMs` (kErrorBusy after that).
  bool Acquire(const std::wstring& dir, int timeoutMs, DWORD& error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
      // Read access is enough for a lock, and opens a lock file someone made read-only. The file
      // is shared with every writer; only RemoveIdleProfileLock opens it alone, for a moment.
      file_ = Handle(::CreateFileW((dir + L"\\" + kLockName).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr));
      if (file_.Valid()) break;
      error = ::GetLastError();
      if (error != ERROR_SHARING_VIOLATION) return false;
      if (std::chrono::steady_clock::now() >= deadline) {
        error = static_cast<DWORD>(kErrorBusy);
        return false;
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::microseconds(20'000));
    }
    for (;;) {
      OVERLAPPED at{};
      if (::LockFileEx(file_.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return true;
      error = ::GetLastError();
      if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return false;
      if (std::chrono::steady_clock::now() >= deadline) {
        error = static_cast<DWORD>(kErrorBusy);
        return false;
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::microseconds(20'000));
    }
  }
  // Closing the handle releases the lock.

 private:
  Handle file_;
};

std::wstring TempName(const std::wstring& target) {
  static constexpr wchar_t kChars[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kChars) - 2);
  std::wstring name = target + kTempMark;
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) name += kChars[pick(random)];
  return name;
}

// A modification time later than `old` even within one tick of the clock, so that readers that
// cache a profile by its time (Wine's GetPrivateProfileString does) see the change.
FILETIME LaterThan(const FILETIME* old) {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  if (old != nullptr && ::CompareFileTime(&now, old) <= 0) {
    ULARGE_INTEGER t{};
    t.LowPart = old->dwLowDateTime;
    t.HighPart = old->dwHighDateTime;
    t.QuadPart += 1;
    now.dwLowDateTime = t.LowPart;
    now.dwHighDateTime = t.HighPart;
  }
  return now;
}

// Writes `bytes` to a new file of a free temporary name beside `target`, flushed to disk; returns
// its name, or empty with `error`.
std::wstring WriteTemporary(const std::wstring& target, const std::string& bytes, const FILETIME* oldTime,
                            DWORD& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = TempName(target);
    Handle file(
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
      error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
      return {};
    }
    DWORD done = 0;
    const FILETIME written = LaterThan(oldTime);
    bool ok = bytes.empty() ||
              (::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
               done == bytes.size());
    ok = ok && ::SetFileTime(file.Get(), nullptr, nullptr, &written) && ::FlushFileBuffers(file.Get());
    if (!ok) error = ::GetLastError();
    if (!file.Close() && ok) {
      error = ::GetLastError();
      ok = false;
    }
    if (ok) return name;
    ::DeleteFileW(name.c_str());
    return {};
  }
  error = ERROR_FILE_EXISTS;
  return {};
}

DWORD ErrorOf(const FileProblem& problem) {
  switch (problem.kind) {
    case FileProblemKind::NotRegular:
      return static_cast<DWORD>(problem.what == "a directory" ? kErrorIsDirectory : kErrorInvalidArgument);
    case FileProblemKind::TooLarge:
      return static_cast<DWORD>(kErrorTooLarge);
    default:
      return problem.errorCode != 0 ? static_cast<DWORD>(problem.errorCode) : ERROR_READ_FAULT;
  }
}

// Gives the temporary file the access list the old file had (not the folder's inherited one);
// best effort, as the old file's may not be readable.
void CopyAccessList(const std::wstring& from, const std::wstring& to) {
  DWORD needed = 0;
  ::GetFileSecurityW(from.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<BYTE> descriptor(needed);
  if (::GetFileSecurityW(from.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed))
    ::SetFileSecurityW(to.c_str(), DACL_SECURITY_INFORMATION, descriptor.data());
}

// Puts the temporary file in the place of `target` with one rename that replaces it, so that a
// reader finds the old file or the new one and a writer killed at any moment leaves one of them.
// (ReplaceFile would keep more of the old file, but it is not one step everywhere: Wine's takes
// the old name away first, and a kill then left only the temporary file.) The new file takes the
// old one's attributes and access list with it. Windows refuses to rename over a file that a
// reader holds open at that moment; readers hold it briefly, so the rename is tried again for a
// while before the write fails.
bool PutInPlace(const std::wstring& temporary, const std::wstring& target, bool exists, DWORD attributes,
                DWORD& error) {
  DWORD flags = MOVEFILE_WRITE_THROUGH;
  if (exists) {
    CopyAccessList(target, temporary);
    ::SetFileAttributesW(temporary.c_str(), attributes);
    flags |= MOVEFILE_REPLACE_EXISTING;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReaderWaitMs);
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (::MoveFileExW(temporary.c_str(), target.c_str(), flags)) return true;
    error = ::GetLastError();
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!exists || !held || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20'000));
  }
  if (exists) ::SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  return false;
}

// Removes `target`, waiting a while for readers that hold it open, as PutInPlace does.
bool RemoveWhenUnheld(const std::wstring& target, DWORD& error) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReaderWaitMs);
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (::DeleteFileW(target.c_str())) return true;
    error = ::GetLastError();
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!held || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20'000));
  }
}

}  // namespace

struct ProfileLock::State {
  std::wstring target;
  std::string narrowTarget;
  DirectoryLock lock;
  bool acquired = false;
};

ProfileLock::ProfileLock() : state_(std::make_unique<State>()) {}
ProfileLock::~ProfileLock() = default;

const std::string& ProfileLock::Target() const {
  return state_->narrowTarget;
}

bool ProfileLock::Acquire(const std::string& path, int* errorCode) {
  state_->target = win32::WriteTarget(win32::FullPath(Widen(path)));
  state_->narrowTarget = Narrow(state_->target);
  DWORD error = 0;
  if (!state_->lock.Acquire(win32::DirectoryOf(state_->target), kLockTimeoutMs, error))
    return Fail(errorCode, error);
  state_->acquired = true;
  return true;
}

bool ProfileLock::Update(const std::function<ProfileUpdate(const ProfileDocument* current)>& decide,
                         int* errorCode) {
  if (!state_->acquired) return Fail(errorCode, ERROR_INVALID_HANDLE);
  const std::wstring& target = state_->target;
  // Under the lock no writer of an INI file here is busy, so each of their temporary files is
  // abandoned; the hidden ones of other writers are held open while they are live.
  win32::RemoveStaleTemporaries(win32::DirectoryOf(target), false);

  // Read under the lock, so that no other writer's change can fall between read and replace.
  WIN32_FILE_ATTRIBUTE_DATA info{};
  const bool exists = ::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &info);
  ProfileDocument document;
  if (exists) {
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Fail(errorCode, static_cast<DWORD>(kErrorIsDirectory));
    FileProblem problem;
    if (!document.Load(state_->narrowTarget, &problem)) return Fail(errorCode, ErrorOf(problem));
  } else if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
    return Fail(errorCode, ::GetLastError());
  }
  const ProfileUpdate update = decide(exists ? &document : nullptr);
  if (update.action == ProfileUpdate::Action::Keep) return true;
  if (exists && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
    return Fail(errorCode, static_cast<DWORD>(kErrorAccessDenied));
  DWORD error = 0;
  if (update.action == ProfileUpdate::Action::Remove) {
    if (!exists || RemoveWhenUnheld(target, error)) return true;
    return Fail(errorCode, error);
  }
  std::string bytes;
  if (!detail::EncodeProfileText(update.text, exists ? document.Encoding() : detail::NewProfileEncoding(),
                                 bytes))
    return Fail(errorCode, ERROR_NO_UNICODE_TRANSLATION);

  const std::wstring temporary =
      WriteTemporary(target, bytes, exists ? &info.ftLastWriteTime : nullptr, error);
  if (temporary.empty()) return Fail(errorCode, error);
  if (!PutInPlace(temporary, target, exists, info.dwFileAttributes, error)) {
    ::DeleteFileW(temporary.c_str());
    return Fail(errorCode, error);
  }
  return true;
}

bool ProfileLock::Write(std::string_view section, std::string_view key, std::string_view value,
                        int* errorCode) {
  if (!ProfileEntryProblem(section, key, value).empty())
    return Fail(errorCode, static_cast<DWORD>(kErrorInvalidArgument));
  return Update(
      [&](const ProfileDocument* current) {
        const ProfileDocument none;
        return ProfileUpdate{ProfileUpdate::Action::Replace,
                             ProfileTextWithValue(current != nullptr ? *current : none, section, key, value,
                                                  kNewProfileLineEnd)};
      },
      errorCode);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* errorCode) {
  if (!ProfileEntryProblem(section, key, value).empty())
    return Fail(errorCode, static_cast<DWORD>(kErrorInvalidArgument));
  ProfileLock lock;
  return lock.Acquire(path, errorCode) && lock.Write(section, key, value, errorCode);
}

bool UpdateProfileFile(const std::string& path,
                       const std::function<ProfileUpdate(const ProfileDocument* current)>& decide,
                       int* errorCode) {
  ProfileLock lock;
  return lock.Acquire(path, errorCode) && lock.Update(decide, errorCode);
}

std::string ProfileLockFile(const std::string& dir) {
  return Narrow(win32::FullPath(Widen(dir)) + L"\\" + kLockName);
}

bool RemoveIdleProfileLock(const std::string& dir) {
  const std::wstring lockFile = win32::FullPath(Widen(dir)) + L"\\" + kLockName;
  // Opened without sharing, so only when no writer holds it open, and removed as it closes: a
  // writer that comes meanwhile cannot open it and waits (DirectoryLock::Acquire), then makes a
  // new one, so no writer ever locks a file that is gone while another locks its successor.
  Handle file(
      ::CreateFileW(lockFile.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (file.Valid()) {
    file.Close();
    return ::GetFileAttributesW(lockFile.c_str()) == INVALID_FILE_ATTRIBUTES;
  }
  return ::GetLastError() == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform
