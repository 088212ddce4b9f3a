// Private-profile (INI) files on Windows: reads through GetPrivateProfileString itself; our own
// writes change one key and replace the file atomically, which WritePrivateProfileString does not.
#include <string>

#include "common/profile_text.h"
#include "platform/platform.h"
#include "win32/wide.h"

namespace platform {
namespace {

using win32::Fail;
using win32::FillWide;
using win32::Narrow;
using win32::Widen;

// A relative file name would be looked for in the Windows directory by the profile calls.
std::wstring FullPath(const std::string& path) {
  const std::wstring wide = Widen(path);
  std::wstring full =
      FillWide([&](wchar_t* b, DWORD n) { return ::GetFullPathNameW(wide.c_str(), n, b, nullptr); });
  return full.empty() ? wide : full;
}

// The path with its file name spelt as the directory holds it, so that replacing the file keeps
// its name whatever case the caller wrote it in.
std::wstring StoredName(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return path;
  ::FindClose(search);
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(found.cFileName)
                                     : path.substr(0, slash + 1) + found.cFileName;
}

// Closes a handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  void Close() {
    if (valid()) ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

bool ReadBytes(const std::wstring& path, std::string& bytes, DWORD& error) {
  Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    error = ::GetLastError();
    return false;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > (1 << 30)) {
    error = ERROR_FILE_TOO_LARGE;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD done = 0;
  if (!bytes.empty() &&
      (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
       done != bytes.size())) {
    error = ::GetLastError();
    return false;
  }
  return true;
}

// How the file's text is stored. The profile reader takes UTF-16 files (with their byte order
// mark) and otherwise the ANSI code page; a UTF-8 mark is kept as it is.
enum class Encoding { Ansi, Utf8, Utf16 };

constexpr char kUtf16Mark[] = "\xFF\xFE";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

Encoding DetectEncoding(const std::string& bytes) {
  if (bytes.rfind(kUtf16Mark, 0) == 0) return Encoding::Utf16;
  if (bytes.rfind(kUtf8Mark, 0) == 0) return Encoding::Utf8;
  return Encoding::Ansi;
}

// UTF-8 text in the ANSI code page; false when a character has no place in it.
bool ToAnsi(std::string_view text, std::string& out) {
  const std::wstring wide = Widen(text);
  out.clear();
  if (wide.empty()) return true;
  BOOL lossy = FALSE;
  const int size = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, &lossy);
  if (lossy) return false;
  out.resize(static_cast<std::size_t>(n));
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return true;
}

// The file's new bytes with one key set; false with `error` when the value cannot be stored in
// the file's encoding.
bool EditBytes(const std::string& bytes, std::string_view section, std::string_view key,
               std::string_view value, std::string& out, DWORD& error) {
  switch (DetectEncoding(bytes)) {
    case Encoding::Utf16: {
      std::wstring wide((bytes.size() - 2) / 2, L'\0');
      bytes.copy(reinterpret_cast<char*>(wide.data()), wide.size() * 2, 2);
      const std::string edited = detail::SetProfileValue(Narrow(wide), section, key, value, "\r\n");
      const std::wstring back = Widen(edited);
      out.assign(kUtf16Mark, 2);
      out.append(reinterpret_cast<const char*>(back.data()), back.size() * 2);
      return true;
    }
    case Encoding::Utf8:
      out = detail::SetProfileValue(bytes, section, key, value, "\r\n");
      return true;
    case Encoding::Ansi: {
      std::string s, k, v;
      if (!ToAnsi(section, s) || !ToAnsi(key, k) || !ToAnsi(value, v)) {
        error = ERROR_NO_UNICODE_TRANSLATION;
        return false;
      }
      out = detail::SetProfileValue(bytes, s, k, v, "\r\n");
      return true;
    }
  }
  return false;
}

// Writes `bytes` to a new file beside `target` and returns its name; empty with `error` on failure.
// Its modification time differs from the old file's even within one clock tick, so readers that
// cache a profile by that time (Wine's does) see the change.
std::wstring WriteTemporary(const std::wstring& target, const std::string& bytes, const FILETIME* oldTime,
                            DWORD& error) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = target + L".kv" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(::GetTickCount() + attempt) + L".tmp";
    Handle file(
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
      return {};
    }
    DWORD done = 0;
    bool ok = bytes.empty() ||
              (::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
               done == bytes.size());
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    if (oldTime != nullptr && ::CompareFileTime(&now, oldTime) <= 0) {
      ULARGE_INTEGER t{};
      t.LowPart = oldTime->dwLowDateTime;
      t.HighPart = oldTime->dwHighDateTime;
      t.QuadPart += 1;
      now.dwLowDateTime = t.LowPart;
      now.dwHighDateTime = t.HighPart;
    }
    ok = ok && ::SetFileTime(file.get(), nullptr, nullptr, &now) && ::FlushFileBuffers(file.get());
    if (!ok) error = ::GetLastError();
    file.Close();
    if (ok) return name;
    ::DeleteFileW(name.c_str());
    return {};
  }
  return {};
}

}  // namespace

bool ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                       std::string& value) {
  value.clear();
  const std::wstring file = FullPath(path);
  const std::wstring wideSection = Widen(section);
  const std::wstring wideKey = Widen(key);
  // The call answers the default for a missing file, section or key; this one no file can hold.
  static const wchar_t kAbsent[] = L"\x01\x02";
  std::wstring buffer(256, L'\0');
  for (;;) {
    const DWORD n = ::GetPrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), kAbsent, buffer.data(),
                                               static_cast<DWORD>(buffer.size()), file.c_str());
    if (n + 1 < buffer.size() || buffer.size() >= (1u << 20)) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 4);  // the value was cut: read it again with more room
  }
  if (buffer == kAbsent) return false;
  value = Narrow(buffer);
  return true;
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* errorCode) {
  const std::wstring target = StoredName(FullPath(path));
  WIN32_FILE_ATTRIBUTE_DATA info{};
  const bool exists = ::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &info);
  if (!exists && ::GetLastError() != ERROR_FILE_NOT_FOUND) return Fail(errorCode, ::GetLastError());
  if (exists && (info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return Fail(errorCode, ERROR_ACCESS_DENIED);
  }
  std::string bytes;
  DWORD error = 0;
  if (exists && !ReadBytes(target, bytes, error)) return Fail(errorCode, error);
  std::string edited;
  if (!EditBytes(bytes, section, key, value, edited, error)) return Fail(errorCode, error);

  const std::wstring temporary =
      WriteTemporary(target, edited, exists ? &info.ftLastWriteTime : nullptr, error);
  if (temporary.empty()) return Fail(errorCode, error);
  // ReplaceFile keeps the old file's security and creation time; its attributes go with the new
  // content too (not every implementation carries them over).
  if (exists) ::SetFileAttributesW(temporary.c_str(), info.dwFileAttributes);
  const BOOL replaced = exists ? ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                               : ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!replaced) {
    error = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    return Fail(errorCode, error);
  }
  return true;
}

}  // namespace platform
