/*
 * Converts between the UTF-8 text the program uses and the UTF-16 text Windows calls take, and
 * stores error codes for callers.
 */
#include "win32/wide.h"

namespace platform::win32 {

// Two passes: the first call, with no buffer, returns the UTF-16 length; the second fills a string
// of exactly that size, without a terminator, since the input length is explicit.
std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
  return out;
}

// Narrow uses the same two passes in the other direction.
std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

bool Fail(int* errorCode, DWORD code) {
  if (errorCode != nullptr) *errorCode = static_cast<int>(code);
  return false;
}

}  // namespace platform::win32
