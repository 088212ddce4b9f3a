#pragma once
// Version information of a library file: the seven version strings a driver carries (company,
// description, file version, copyright, original file name, product name, product version) under
// one language and code page.
//
// The calls follow the system's own sequence on Windows, where the strings live in the DLL's
// version resource: ask for the size of the block, read the block, query its translation, then
// query one string at a time under "\\StringFileInfo\\<language><code page>\\<key>". A caller
// written against these four calls needs no change when the Windows version resource takes the
// place of the note described below.
//
// On ELF systems a library carries the block in a note section of its own (any section name; the
// note is found by owner and type, so `strip` keeps it and nothing has to be loaded to read it):
//   owner "VERSINFO", type 1 (kVersionNoteType);
//   descriptor: a series of NUL-terminated "Key=Value" strings, ended by an empty string. The key
//   "Translation" gives the language and code page as eight hexadecimal digits ("040904b0": US
//   English, Unicode); every other key is one version string.
// A library declares it with PLATFORM_VERSION_NOTE (below), for example:
//   PLATFORM_VERSION_NOTE(kVersion, "Translation=040904b0\0CompanyName=Tarnwell Group\0"
//                                   "FileVersion=1.0.0.0\0");
// A library without such a note has no version information: FileVersionInfoSize() returns 0.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr char kVersionNoteOwner[] = "VERSINFO";
inline constexpr std::uint32_t kVersionNoteType = 1;

// Size in bytes of the library's version block, 0 when it has none (or the file cannot be read).
std::size_t FileVersionInfoSize(const std::string& libraryPath);

// Reads the version block into `block`. False when the file has none or cannot be read.
bool GetFileVersionInfo(const std::string& libraryPath, std::vector<char>& block);

struct VersionTranslation {
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
};
// The first translation entry of a block ("\\VarFileInfo\\Translation"), or nothing.
std::optional<VersionTranslation> QueryVersionTranslation(const std::vector<char>& block);

// The value at `subBlock`, "\\StringFileInfo\\%04x%04x\\<key>" (language and code page in lower-case
// hexadecimal, as the translation gives them), or nothing when the block has no such string.
std::optional<std::string> QueryVersionValue(const std::vector<char>& block, std::string_view subBlock);

// The version block inside the bytes of a whole library file (ELF, 32 or 64 bit, either byte
// order), or nothing. Malformed files give nothing; no read goes past `file`.
std::optional<std::vector<char>> FindVersionNote(std::string_view file);

namespace version_note {

// The note's layout in the section: three 32-bit words, the owner padded to 4 bytes, the
// descriptor padded to 4 bytes.
template <std::size_t N>
struct alignas(4) Note {
  std::uint32_t ownerSize;
  std::uint32_t descriptorSize;
  std::uint32_t type;
  char owner[12];
  char descriptor[(N + 3) & ~std::size_t{3}];
};

template <std::size_t N>
consteval Note<N> Make(const char (&text)[N]) {
  Note<N> note{};
  note.ownerSize = sizeof kVersionNoteOwner;
  note.descriptorSize = static_cast<std::uint32_t>(N);
  note.type = kVersionNoteType;
  for (std::size_t i = 0; i < sizeof kVersionNoteOwner; ++i) note.owner[i] = kVersionNoteOwner[i];
  for (std::size_t i = 0; i < N; ++i) note.descriptor[i] = text[i];
  return note;
}

}  // namespace version_note
}  // namespace platform

// Defines the version note of the library being built. `text` is a string literal of
// "Key=Value\0" pieces; its own terminating NUL ends the series.
#define PLATFORM_VERSION_NOTE(name, text)                                                     \
  [[gnu::used, gnu::section(".note.versinfo"), gnu::aligned(4)]] static constexpr auto name = \
      ::platform::version_note::Make(text)
