/*
 * Converts an INI file's bytes to UTF-8 text and back, remembering the stored form in a
 * ProfileEncoding so the caller can pass what DecodeProfileBytes found to EncodeProfileText. A
 * UTF-16 mark in either byte order or a UTF-8 mark decides the form; on Windows, bytes that are
 * not UTF-8 holding a non-ASCII character are taken as the ANSI code page. NextUtf8 is the one
 * UTF-8 decoder behind both the UTF-16 encoder and that Windows test.
 */
#include "common/profile_encoding.h"

#include <cstdint>

#ifdef _WIN32
#include "win32/wide.h"
#endif

namespace platform::detail {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC; callers pass code points up to 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The next character of UTF-8 text at `at` (advanced past it); false for a malformed sequence
// (an overlong form, a surrogate, a cut or stray byte), of which `at` skips one byte.
bool NextUtf8(std::string_view text, std::size_t& at, char32_t& c) {
  // The caller keeps at < text.size().
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    c = lead;
    ++at;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, c = lead & 0x07;
  } else {
    ++at;
    return false;
  }
  // A sequence cut off by the end of the text is malformed.
  if (text.size() - at < length) {
    ++at;
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return false;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // Rejects overlong forms such as C0 80, which decodes to 0, below min 0x80, as well as
  // surrogates and values past 0x10FFFF.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return false;
  }
  at += length;
  return true;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  // Big-endian bytes 00 41 give lowByte 1 and so the unit 0x41.
  const std::size_t lowByte = bigEndian ? 1 : 0;  // where in a unit its low byte stands
  const auto unit = [&](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[i + lowByte]) |
                                 (static_cast<unsigned char>(bytes[i + 1 - lowByte]) << 8));
  };
  // An odd trailing byte is dropped by the loop bound.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    // A pair needs a whole second unit: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
  }
  return out;
}

// False when `text` is no UTF-8: a malformed sequence has no UTF-16 form, and storing a
// replacement character would write a name or value other than the one asked for.
bool Utf8ToUtf16(std::string_view text, bool bigEndian, std::string& out) {
  out.clear();
  out.reserve(text.size() * 2);
  const auto put = [&](char32_t u) {
    const char low = static_cast<char>(u & 0xFF);
    const char high = static_cast<char>((u >> 8) & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  };
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = 0;
    if (!NextUtf8(text, at, c)) return false;
    // The reverse split: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  return true;
}

#ifdef _WIN32
// UTF-8 holding at least one letter outside ASCII: text that no ANSI code page wrote.
bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyond = false;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = 0;
    // Any malformed byte, or text that is ASCII only, makes this false.
    if (!NextUtf8(text, at, c)) return false;
    beyond = beyond || c >= 0x80;
  }
  return beyond;
}
#endif

}  // namespace

// Each mark is stripped from the text returned. The Plain result is returned as found, without any
// check that it is UTF-8.
std::string DecodeProfileBytes(std::string bytes, ProfileEncoding& encoding) {
  if (StartsWith(bytes, kUtf16Mark)) {
    encoding = ProfileEncoding::Utf16Mark;
    return Utf16ToUtf8(std::string_view(bytes).substr(kUtf16Mark.size()), false);
  }
  if (StartsWith(bytes, kUtf16BigEndianMark)) {
    encoding = ProfileEncoding::Utf16BigEndianMark;
    return Utf16ToUtf8(std::string_view(bytes).substr(kUtf16BigEndianMark.size()), true);
  }
  if (StartsWith(bytes, kUtf8Mark)) {
    encoding = ProfileEncoding::Utf8Mark;
    return bytes.substr(kUtf8Mark.size());
  }
#ifdef _WIN32
  if (!IsUtf8BeyondAscii(bytes)) {
    encoding = ProfileEncoding::Ansi;
    return win32::AnsiToUtf8(bytes);
  }
#endif
  encoding = ProfileEncoding::Plain;
  return bytes;
}

ProfileEncoding NewProfileEncoding() {
#ifdef _WIN32
  return ProfileEncoding::Ansi;
#else
  return ProfileEncoding::Plain;
#endif
}

bool EncodeProfileText(std::string_view text, ProfileEncoding encoding, std::string& bytes) {
  switch (encoding) {
    case ProfileEncoding::Utf16Mark:
    case ProfileEncoding::Utf16BigEndianMark: {
      const bool bigEndian = encoding == ProfileEncoding::Utf16BigEndianMark;
      std::string units;
      if (!Utf8ToUtf16(text, bigEndian, units)) return false;
      bytes = std::string(bigEndian ? kUtf16BigEndianMark : kUtf16Mark) + units;
      return true;
    }
    case ProfileEncoding::Utf8Mark:
      // The text is stored behind the mark without validation.
      bytes = std::string(kUtf8Mark).append(text);
      return true;
    case ProfileEncoding::Ansi:
#ifdef _WIN32
      return win32::Utf8ToAnsi(text, bytes);
#else
      // Off Windows an Ansi form falls through to storing the text unchanged, as Plain does.
      break;
#endif
    case ProfileEncoding::Plain:
      break;
  }
  bytes.assign(text);
  return true;
}

}  // namespace platform::detail
