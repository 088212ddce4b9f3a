#pragma once
// UTF-8 inside, UTF-16 at the Windows calls.
#include <windows.h>
// Macros of <windows.h> that bear the names of our own functions.
#undef WriteProfileString
#undef GetFileVersionInfo

#include <string>
#include <string_view>

#include "platform/wide_text.h"

namespace platform::win32 {

// Text in the ANSI code page (what Windows' own profile reader assumes of a file) to UTF-8.
std::string AnsiToUtf8(std::string_view text);
// UTF-8 to the ANSI code page; false when a character has no place in it (no best-fit stand-ins
// such as '?' or a letter without its accent).
bool Utf8ToAnsi(std::string_view text, std::string& out);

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
