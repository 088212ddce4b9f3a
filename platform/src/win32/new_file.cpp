/*
 * Writes a new file under a hidden temporary name beside its target and publishes it under the
 * target name only when complete. Create must come first; Write, Flush and SetAttributes then act
 * on the open handle, and Publish renames it into place. An object destroyed without a successful
 * Publish deletes its temporary, and RemoveStaleTemporaries deletes temporaries that nothing holds
 * open any more.
 */
#include "win32/new_file.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "platform/platform.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kTempMark[] = L".kvtmp-";
// The number of random letters or digits that end a temporary name after the mark.
constexpr std::size_t kTempSuffixLength = 6;

// True only for exactly six ASCII letters or digits, the form TempNameBeside produces.
bool IsTempSuffix(std::wstring_view s) {
  if (s.size() != kTempSuffixLength) return false;
  for (wchar_t c : s) {
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))) return false;
  }
  return true;
}

// A dot, the target's own name, the mark and six random characters, in the target's directory:
// "C:\d\a.txt" becomes something like "C:\d\.a.txt.kvtmp-Xy3Ab9".
std::wstring TempNameBeside(const std::wstring& target) {
  static constexpr wchar_t kChars[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  // The upper bound leaves out the array's terminating NUL.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kChars) - 2);
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring dir = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? target : target.substr(slash + 1);
  std::wstring temp = dir + L"." + name + kTempMark;
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) temp += kChars[pick(random)];
  return temp;
}

// Renames the open file through its handle; false with `error` (ERROR_NOT_SUPPORTED and the like
// when the system has no such rename).
bool RenameByHandle(HANDLE file, const std::wstring& to, bool replace, DWORD& error) {
  const std::size_t nameBytes = to.size() * sizeof(wchar_t);
  FILE_RENAME_INFO head{};
  head.ReplaceIfExists = replace ? TRUE : FALSE;
  head.RootDirectory = nullptr;
  head.FileNameLength = static_cast<DWORD>(nameBytes);
  // The name runs on past the structure's end, in a buffer aligned for the structure.
  std::vector<FILE_RENAME_INFO> buffer(2 + nameBytes / sizeof(FILE_RENAME_INFO));
  std::memcpy(buffer.data(), &head, offsetof(FILE_RENAME_INFO, FileName));
  std::memcpy(reinterpret_cast<char*>(buffer.data()) + offsetof(FILE_RENAME_INFO, FileName), to.data(),
              nameBytes);
  FILE_RENAME_INFO* info = buffer.data();
  if (::SetFileInformationByHandle(file, FileRenameInfo, info,
                                   static_cast<DWORD>(buffer.size() * sizeof(FILE_RENAME_INFO))))
    return true;
  error = ::GetLastError();
  return false;
}

}  // namespace

// Everything before the last separator; no separator gives ".".
std::wstring DirectoryOf(const std::wstring& path) {
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

// Falls back to the path as given when the system cannot make it full.
std::wstring FullPath(const std::wstring& path) {
  std::wstring full =
      FillWide([&](wchar_t* b, DWORD n) { return ::GetFullPathNameW(path.c_str(), n, b, nullptr); });
  return full.empty() ? path : full;
}

// Follows links to the file a write really lands in. The handle asks for no access and shares
// everything, so it needs no rights and blocks no one; BACKUP_SEMANTICS lets a directory be opened
// too. A path that cannot be opened is returned unchanged.
std::wstring WriteTarget(const std::wstring& path) {
  Handle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return path;
  std::wstring final = FillWide([&](wchar_t* b, DWORD n) {
    return ::GetFinalPathNameByHandleW(file.Get(), b, n, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  });
  // The "\\?\" prefixes are taken off: "\\?\UNC\srv\share\f" becomes "\\srv\share\f", "\\?\C:\f"
  // becomes "C:\f".
  if (final.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + final.substr(8);
  if (final.rfind(L"\\\\?\\", 0) == 0) return final.substr(4);
  return final.empty() ? path : final;
}

NewFile::~NewFile() {
  // The handle is closed first so the temporary can be deleted; attributes are reset so that a
  // hidden or read-only flag does not stop the delete.
  if (published_ || temp_.empty()) return;
  file_.Close();
  ::SetFileAttributesW(temp_.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileW(temp_.c_str());
}

// CREATE_NEW with no sharing means a name clash is reported rather than reusing another writer's
// file; clashes draw a new name, up to 100 times.
bool NewFile::Create(const std::wstring& target, DWORD& error) {
  // The rename through the handle takes a full path.
  target_ = FullPath(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring temp = TempNameBeside(target_);
    Handle file(::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (file.Valid()) {
      file_ = std::move(file);
      temp_ = temp;
      return true;
    }
    error = ::GetLastError();
    // Any error other than an existing name ends the attempts at once.
    if (error != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

bool NewFile::Write(const void* data, std::size_t size, DWORD& error) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // Writes at most 1 GiB per call, since WriteFile takes a DWORD count.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(file_.Get(), bytes, chunk, &written, nullptr)) {
      error = ::GetLastError();
      return false;
    }
    // A write that makes no progress is reported as a fault instead of looping forever.
    if (written == 0) {
      error = ERROR_WRITE_FAULT;
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

bool NewFile::Flush(DWORD& error) {
  if (::FlushFileBuffers(file_.Get())) return true;
  error = ::GetLastError();
  return false;
}

bool NewFile::SetAttributes(DWORD attributes, DWORD& error) {
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(file_.Get(), FileBasicInfo, &basic, sizeof basic)) {
    error = ::GetLastError();
    return false;
  }
  // Zero attributes are given as FILE_ATTRIBUTE_NORMAL.
  basic.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  if (::SetFileInformationByHandle(file_.Get(), FileBasicInfo, &basic, sizeof basic)) return true;
  error = ::GetLastError();
  return false;
}

// With `replace` false an existing target makes the publish fail, with the error mapped to
// kErrorAlreadyExists.
bool NewFile::Publish(bool replace, DWORD& error) {
  if (RenameByHandle(file_.Get(), target_, replace, error)) {
    published_ = true;
    file_.Close();
    return true;
  }
  // Only these errors mean the rename by handle is unavailable; any other failure is returned as
  // it stands.
  const bool unsupported =
      error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER || error == ERROR_CALL_NOT_IMPLEMENTED;
  if (!unsupported) {
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      error = static_cast<DWORD>(kErrorAlreadyExists);
    return false;
  }
  // A system without the rename by handle: closed and renamed by name, which leaves the file
  // unguarded for that instant only.
  file_.Close();
  // WRITE_THROUGH makes the move return only once it has reached the disk.
  if (!::MoveFileExW(temp_.c_str(), target_.c_str(),
                     MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0))) {
    error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
      error = static_cast<DWORD>(kErrorAlreadyExists);
    return false;
  }
  published_ = true;
  return true;
}

// `dir` is given without a trailing separator; with `hiddenOnly` only names that begin with a dot,
// as TempNameBeside makes them, are removed.
void RemoveStaleTemporaries(const std::wstring& dir, bool hiddenOnly) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW((dir + L"\\*" + kTempMark + L"*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = found.cFileName;
    const auto mark = name.rfind(kTempMark);
    // A name must have the mark after at least one character and end in exactly six letters or
    // digits; directories and links are never touched.
    if (mark == std::wstring_view::npos || mark == 0 ||
        !IsTempSuffix(name.substr(mark + std::char_traits<wchar_t>::length(kTempMark))) ||
        (hiddenOnly && name.front() != L'.') ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    // A file its writer holds open cannot be opened for deletion: only the abandoned ones go.
    const std::wstring path = dir + L"\\" + found.cFileName;
    // No sharing is allowed, so the open fails while any other handle holds the file;
    // OPEN_REPARSE_POINT keeps a link from being followed.
    Handle file(::CreateFileW(path.c_str(), DELETE | FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.Valid()) continue;
    FILE_BASIC_INFO basic{};
    // The read-only flag is cleared first, because a read-only file cannot be marked for deletion.
    if (::GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
      ::SetFileInformationByHandle(file.Get(), FileBasicInfo, &basic, sizeof basic);
    }
    // The file is marked to be deleted when its handle closes; if that is refused, it is closed
    // and deleted by name instead.
    FILE_DISPOSITION_INFO dispose{TRUE};
    if (!::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &dispose, sizeof dispose)) {
      file.Close();
      ::DeleteFileW(path.c_str());
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace platform::win32
