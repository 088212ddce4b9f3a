#pragma once
// How the bytes of an INI file stand for its text. Inside, every text is UTF-8; a file keeps the
// form it was found in when it is written back, so that the other programs reading it still can.
#include <string>
#include <string_view>

#include "platform/profile_document.h"

namespace platform::detail {

// The file's text in UTF-8 and how it was stored. Windows takes a file without a mark as UTF-8
// when its bytes are UTF-8 and hold a letter outside ASCII, else in the ANSI code page.
std::string DecodeProfileBytes(std::string bytes, ProfileEncoding& encoding);

// How a file that does not exist yet is written: in the ANSI code page on Windows (the form every
// Windows program reads), as UTF-8 elsewhere.
ProfileEncoding NewProfileEncoding();

// `text` stored the way `encoding` says. False when a character has no place in it (a letter
// outside the ANSI code page, bytes that are no UTF-8 for a UTF-16 file): the caller refuses the
// write rather than store a question mark or a replacement character.
bool EncodeProfileText(std::string_view text, ProfileEncoding encoding, std::string& bytes);

}  // namespace platform::detail
