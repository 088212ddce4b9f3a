#include "platform/program_location.h"

#include "win32/wide.h"

namespace platform {

std::string ProgramDirectory() {
  const std::wstring path = win32::FillWide([](wchar_t* b, DWORD n) {
    const DWORD got = ::GetModuleFileNameW(nullptr, b, n);
    return got == n ? n + 1 : got;  // a cut name: ask again with more room
  });
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::string() : win32::Narrow(path.substr(0, slash));
}

std::string NativeLibraryFileName(std::string_view dllName) {
  // The name is the file's own here; the file system matches it without regard to case.
  return std::string(dllName);
}

}  // namespace platform
