#include "platform/thread_name.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "win32/wide.h"

namespace platform {

void NameCurrentThread(const char* name) {
  // SetThreadDescription came with Windows 10; looked up so the programs still start on 7.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set == nullptr) return;
  const std::wstring wide = win32::Widen(std::string(name, strnlen(name, 15)));
  set(::GetCurrentThread(), wide.c_str());
}

}  // namespace platform
