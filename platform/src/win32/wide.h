#pragma once
// UTF-8 inside, UTF-16 at the Windows calls.
#include <windows.h>
#undef WriteProfileString  // a macro of <windows.h>, and the name of one of our functions

#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to UTF-16; invalid UTF-8 sequences become U+FFFD.
std::wstring Widen(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view text);

// A string a Windows call fills: `call(buffer, size)` returns the length written, or the size
// needed (including the terminator) when the buffer is too small, or 0 on failure.
template <typename Call>
std::wstring FillWide(Call call) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 8; ++attempt) {
    const DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(n > buffer.size() ? n : buffer.size() * 2);
  }
  return {};
}

// Stores `code` through `errorCode` when it is not null; returns false for "return Fail(...)".
bool Fail(int* errorCode, DWORD code);

}  // namespace platform::win32
