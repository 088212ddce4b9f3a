// Vendor DLLs: loaded only from safe places. A bare name goes through the safe search (the
// program's directory and the system directory, never the current directory or PATH, which a
// planted DLL could otherwise use); a full path loads that file, its own dependencies found beside it.
#include <cctype>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "win32/wide.h"

namespace platform {
namespace {

using win32::FillWide;
using win32::Narrow;
using win32::Widen;

// A colon counts as a separator too, so "C:x.dll" is not a bare name.
bool HasSeparator(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

// Lower-cases ASCII letters only, for case-blind comparison of names and suffixes.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Joins the system's text for the code with its number, as "text (error 126)".
std::string ErrorLine(DWORD code) {
  return SystemErrorText(static_cast<int>(code)) + " (error " + std::to_string(code) + ")";
}

// The directory part of the module's file name; no separator gives an empty string.
std::wstring ModuleDirectory(HMODULE module) {
  std::wstring path = FillWide([&](wchar_t* b, DWORD n) {
    const DWORD got = ::GetModuleFileNameW(module, b, n);
    // GetModuleFileNameW returns the full buffer size when it has cut the name.
    return got == n ? n + 1 : got;  // a cut name: ask again with more room
  });
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Systems without the safe-search flags (Windows 7 before its 2011 loader update) refuse them
// with ERROR_INVALID_PARAMETER; there the same places are tried by full path.
HMODULE LoadBareNameWithoutSearchFlags(const std::wstring& name) {
  // Tries the program's directory first, then the system directory, skipping any that is unknown
  // or lacks the file.
  const std::wstring systemDir = FillWide([](wchar_t* b, DWORD n) { return ::GetSystemDirectoryW(b, n); });
  for (const std::wstring& dir : {ModuleDirectory(nullptr), systemDir}) {
    if (dir.empty()) continue;
    const std::wstring full = dir + L"\\" + name;
    if (::GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    if (HMODULE h = ::LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) return h;
  }
  ::SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// Loads a bare name through the safe search and a path by its full form, falling back to the older
// flag when the system refuses the newer ones; GetLastError holds the load's own error afterwards.
HMODULE Load(const std::string& path) {
  // No "insert the disk" or missing-DLL dialog boxes: a failure is reported as text.
  DWORD oldMode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  HMODULE module = nullptr;
  if (!HasSeparator(path)) {
    const std::wstring name = Widen(path);
    module = ::LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER)
      module = LoadBareNameWithoutSearchFlags(name);
  } else {
    const std::wstring wide = Widen(path);
    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR only works with a fully qualified path, so the path is made
    // full first.
    const std::wstring full =
        FillWide([&](wchar_t* b, DWORD n) { return ::GetFullPathNameW(wide.c_str(), n, b, nullptr); });
    module = ::LoadLibraryExW(full.c_str(), nullptr,
                              LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
      module = ::LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
  }
  // The error is taken before the error mode is restored, so that restoring it cannot overwrite
  // the cause of the failure.
  const DWORD error = ::GetLastError();
  ::SetThreadErrorMode(oldMode, nullptr);
  ::SetLastError(error);
  return module;
}

}  // namespace

DynamicLibrary::~DynamicLibrary() {
  Close();
}

// The moved-from object keeps no handle, so its destructor frees nothing.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), lastError_(std::move(other.lastError_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    lastError_ = std::move(other.lastError_);
  }
  return *this;
}

bool DynamicLibrary::Open(const std::string& path) {
  // Any library already open is freed first, so one object holds at most one library.
  Close();
  lastError_.clear();
  // A relative path with separators is refused, since it would be resolved against the current
  // directory.
  if (path.empty() || (HasSeparator(path) && !IsAbsolutePath(path))) {
    lastError_ = "neither an absolute path nor a bare file name: " + path;
    return false;
  }
  HMODULE module = Load(path);
  if (module == nullptr) {
    lastError_ = path + ": " + ErrorLine(::GetLastError());
    return false;
  }
  handle_ = reinterpret_cast<void*>(module);
  return true;
}

// Null when no library is open or the name is not exported.
void* DynamicLibrary::Symbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void DynamicLibrary::Close() {
  if (handle_ != nullptr) {
    ::FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
  }
}

// Takes a reference on the module holding `address`, which keeps it loaded until the destructor
// frees it; an address in no module leaves the hold empty.
LibraryHold::LibraryHold(const void* address) {
  HMODULE module = nullptr;
  if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, static_cast<LPCWSTR>(address), &module)) {
    handle_ = module;
  }
}

LibraryHold::~LibraryHold() {
  if (handle_ != nullptr) ::FreeLibrary(static_cast<HMODULE>(handle_));
}

// UNCHANGED_REFCOUNT looks the module up without keeping it loaded; a null or unknown address
// gives an empty string.
std::string LibraryPathContaining(const void* address) {
  HMODULE module = nullptr;
  if (address == nullptr || !::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                                      GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                                  static_cast<LPCWSTR>(address), &module)) {
    return {};
  }
  return Narrow(FillWide([&](wchar_t* b, DWORD n) {
    const DWORD got = ::GetModuleFileNameW(module, b, n);
    return got == n ? n + 1 : got;
  }));
}

// Builds the name or path to load a vendor library from: a bare file name when the library is
// installed in the Windows directory or no directory is given, otherwise the file under that
// directory, made absolute.
std::optional<std::string> VendorLibraryPath(std::string_view dllName, std::string* error,
                                             const std::string& rp1210Dir) {
  auto refuse = [&](const std::string& why) -> std::optional<std::string> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  const std::string name(dllName);
  if (name.empty()) return refuse("empty library name");
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find(':') != std::string::npos) {
    return refuse("library name \"" + name +
                  "\" holds a path separator; only libraries of the system's safe places are loaded");
  }
  if (name.find("..") != std::string::npos) {
    return refuse("library name \"" + name +
                  "\" holds \"..\"; only libraries of the system's safe places are loaded");
  }
  std::string file = name;
  // A name without a ".dll" suffix, in any case, gets ".DLL": "VENDOR" becomes "VENDOR.DLL", while
  // a name that is just ".dll" becomes ".dll.DLL".
  if (file.size() <= 4 || Lower(file.substr(file.size() - 4)) != ".dll") file += ".DLL";

  const std::string windowsDir =
      Narrow(FillWide([](wchar_t* b, DWORD n) { return ::GetWindowsDirectoryW(b, n); }));
  std::string dir = rp1210Dir;
  while (dir.size() > 3 && IsPathSeparator(dir.back())) dir.pop_back();
  // Compared case-blind, as Windows paths are.
  if (dir.empty() || Lower(dir) == Lower(windowsDir)) return file;  // installed: the safe search finds it
  if (!IsAbsolutePath(dir)) dir = JoinPath(CurrentDirectory(), dir);
  return JoinPath(dir, file);
}

}  // namespace platform
