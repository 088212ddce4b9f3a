// Version information from a DLL's version resource, through the system's own calls. The file is
// read as data, never loaded: asking for a driver's version must not run its code.
#include "platform/version_info.h"

#include "win32/wide.h"

namespace platform {

std::size_t FileVersionInfoSize(const std::string& libraryPath) {
  DWORD ignored = 0;
  return ::GetFileVersionInfoSizeW(win32::Widen(libraryPath).c_str(), &ignored);
}

bool GetFileVersionInfo(const std::string& libraryPath, std::vector<char>& block) {
  const std::wstring path = win32::Widen(libraryPath);
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<char> read(size);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, read.data())) return false;
  block = std::move(read);
  return true;
}

std::optional<VersionTranslation> QueryVersionTranslation(const std::vector<char>& block) {
  if (block.empty()) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;
  // VerQueryValue takes the block as GetFileVersionInfo filled it and does not change it.
  if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) || value == nullptr ||
      length < 2 * sizeof(WORD)) {
    return std::nullopt;
  }
  const auto* words = static_cast<const WORD*>(value);
  return VersionTranslation{words[0], words[1]};
}

std::optional<std::string> QueryVersionValue(const std::vector<char>& block, std::string_view subBlock) {
  if (block.empty() || subBlock.rfind("\\StringFileInfo\\", 0) != 0) return std::nullopt;
  void* value = nullptr;
  UINT length = 0;  // in characters, the terminator included when there is one
  if (!::VerQueryValueW(block.data(), win32::Widen(subBlock).c_str(), &value, &length) || value == nullptr)
    return std::nullopt;
  std::wstring_view text(static_cast<const wchar_t*>(value), length);
  if (const auto nul = text.find(L'\0'); nul != std::wstring_view::npos) text = text.substr(0, nul);
  return win32::Narrow(text);
}

}  // namespace platform
