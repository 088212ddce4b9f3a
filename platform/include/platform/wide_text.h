#pragma once
// UTF-8, the text of the whole suite, and UTF-16, the text of the wide-character Windows calls. The
// window layer (ui/win32) converts at its edge with these, as the platform layer does.
#ifdef _WIN32
#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to UTF-16; invalid UTF-8 sequences become U+FFFD.
std::wstring Widen(std::string_view text);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view text);

}  // namespace platform::win32
#endif
