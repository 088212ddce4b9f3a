// Regular files only: a path may name a directory, a device ("COM1", "NUL", "\\.\PhysicalDrive0")
// or a pipe ("\\.\pipe\name"), which the open itself accepts. The kind is decided on the opened
// handle, so a file swapped for something else after a check is still refused.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>

#include "win32/wide.h"

namespace platform {
namespace {

void Set(FileProblem* problem, FileProblem value) {
  if (problem != nullptr) *problem = std::move(value);
}

FileProblem SystemProblem(DWORD code) {
  FileProblem p;
  const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
                       code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH || code == ERROR_BAD_PATHNAME;
  p.kind = missing ? FileProblemKind::Missing : FileProblemKind::System;
  p.errorCode = static_cast<int>(code);
  return p;
}

FileProblem NotRegular(const char* what) {
  FileProblem p;
  p.kind = FileProblemKind::NotRegular;
  p.what = what;
  return p;
}

const char* KindOf(HANDLE file) {
  switch (::GetFileType(file)) {
    case FILE_TYPE_CHAR:
      return "a character device";
    case FILE_TYPE_PIPE:
      return "a pipe";
    default:
      return "not a plain file";
  }
}

HANDLE Handle(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

}  // namespace

void RegularFile::Close() {
  if (handle_ != kNoHandle) ::CloseHandle(Handle(handle_));
  handle_ = kNoHandle;
  size_ = 0;
}

bool RegularFile::Open(const std::string& path, FileProblem* problem, std::uint64_t maxBytes) {
  Close();
  const std::wstring wide = win32::Widen(path);
  // Others may go on reading, writing, renaming or replacing the file while we read it, as they
  // may on POSIX.
  HANDLE file =
      ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A directory is refused by the open itself, as access denied.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      Set(problem, NotRegular("a directory"));
    } else {
      Set(problem, SystemProblem(error));
    }
    return false;
  }
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    Set(problem, NotRegular(KindOf(file)));
    ::CloseHandle(file);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    Set(problem, SystemProblem(error));
    return false;
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(file);
    Set(problem, NotRegular("a directory"));
    return false;
  }
  const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > maxBytes) {
    ::CloseHandle(file);
    FileProblem p;
    p.kind = FileProblemKind::TooLarge;
    p.bound = maxBytes;
    Set(problem, p);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  size_ = size;
  return true;
}

std::ptrdiff_t RegularFile::Read(char* buffer, std::size_t size, FileProblem* problem) {
  if (handle_ == kNoHandle) {
    Set(problem, SystemProblem(ERROR_INVALID_HANDLE));
    return -1;
  }
  // ReadFile takes a 32-bit count.
  const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!::ReadFile(Handle(handle_), buffer, want, &got, nullptr)) {
    Set(problem, SystemProblem(::GetLastError()));
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

std::FILE* OpenAppendFile(const std::string& path, FileProblem* problem) {
  const std::wstring wide = win32::Widen(path);
  // The C runtime's own open, as fopen(path, "a") makes it (others may read and write the file
  // meanwhile), so that a failure keeps the C library's errno.
  int fd = -1;
  const errno_t err = ::_wsopen_s(&fd, wide.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_TEXT, _SH_DENYNO,
                                  _S_IREAD | _S_IWRITE);
  if (err != 0) {
    // A directory is refused by the open itself, as access denied.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      Set(problem, NotRegular("a directory"));
    } else {
      FileProblem p;
      p.kind = err == ENOENT ? FileProblemKind::Missing : FileProblemKind::System;
      p.errorCode = err;
      Set(problem, p);
    }
    return nullptr;
  }
  // A device ("NUL", "CON", "COM1") or a pipe ("\\.\pipe\name") opens as a file does.
  const HANDLE file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    Set(problem, NotRegular(KindOf(file)));
    ::_close(fd);
    return nullptr;
  }
  std::FILE* stream = ::_fdopen(fd, "a");
  if (stream == nullptr) {
    FileProblem p;
    p.kind = FileProblemKind::System;
    p.errorCode = errno;
    Set(problem, p);
    ::_close(fd);
  }
  return stream;
}

}  // namespace platform
