/*
 * Windows versions of the platform path and file helpers. Each converts between the program's
 * narrow strings and the wide strings the Win32 calls take, through Widen and Narrow, and uses
 * FillWide to fill a wide buffer from a call that reports its length.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "win32/wide.h"

namespace platform {

using win32::FillWide;
using win32::Narrow;
using win32::Widen;

std::string Rp1210Directory() {
  const std::wstring override =
      FillWide([](wchar_t* b, DWORD n) { return ::GetEnvironmentVariableW(L"RP1210_DIR", b, n); });
  // A set but empty RP1210_DIR reads as empty here too, so it falls back to the Windows directory.
  if (!override.empty()) return Narrow(override);
  return Narrow(FillWide([](wchar_t* b, DWORD n) { return ::GetWindowsDirectoryW(b, n); }));
}

bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsAbsolutePath(std::string_view path) {
  // "C:\x" and "C:/x"; "\\server\share" and the rooted "\x" of the current drive, which do not
  // depend on the current directory either. "C:x" does.
  if (path.size() >= 3 && path[1] == ':' && IsPathSeparator(path[2])) return true;
  // "C:x" fails the first test because its third character is no separator, and it fails this one
  // because it starts with 'C'.
  return !path.empty() && IsPathSeparator(path.front());
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // A separator is added only between a non-empty dir and a name: "a\\" with "b" gives "a\\b", and
  // an empty dir gives the name alone.
  if (!path.empty() && !IsPathSeparator(path.back())) path += kPathSeparator;
  path += name;
  return path;
}

std::string ResolvePath(const std::string& path) {
  // The file system itself matches names without regard to case.
  return path;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
  // Directories, and any path whose attributes cannot be read, count as absent.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string CurrentDirectory() {
  return Narrow(FillWide([](wchar_t* b, DWORD n) { return ::GetCurrentDirectoryW(n, b); }));
}

std::filesystem::path FileSystemPath(const std::string& path) {
  return std::filesystem::path(Widen(path));
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return ::_wfopen(Widen(path).c_str(), Widen(mode).c_str());
}

std::FILE* OpenTemporaryFile() {
  const std::wstring dir = FillWide([](wchar_t* b, DWORD n) { return ::GetTempPathW(n, b); });
  wchar_t name[MAX_PATH + 1] = {};
  // GetTempFileNameW with 0 creates the empty file under a unique name, so a failed reopen below
  // has to delete it.
  if (dir.empty() || ::GetTempFileNameW(dir.c_str(), L"kv", 0, name) == 0) return nullptr;
  // Reopened with no sharing and delete-on-close, the file disappears once the stream over it is
  // closed.
  HANDLE file = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ::DeleteFileW(name);
    return nullptr;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
  // Until _open_osfhandle succeeds the raw handle is ours to close; after that the descriptor owns
  // it.
  if (fd < 0) {
    ::CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = ::_fdopen(fd, "w+b");
  if (stream == nullptr) ::_close(fd);
  return stream;
}

}  // namespace platform
