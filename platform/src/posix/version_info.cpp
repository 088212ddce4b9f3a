// Version information of ELF libraries, read from their "VERSINFO" note (see version_info.h).
// The file is read, never loaded: asking for a driver's version must not run its code.
#include "platform/version_info.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/platform.h"
#include "posix/elf_reader.h"

namespace platform {
namespace {

using detail::ElfReader;

// Larger files are no driver of ours; reading them whole would only cost memory.
constexpr std::size_t kMaxFileSize = 256u * 1024 * 1024;
// The fixed opening of a string query path, such as "\StringFileInfo\040904b0\FileVersion";
// QueryVersionValue accepts no other kind of query.
constexpr std::string_view kStringFileInfo = "\\StringFileInfo\\";

// Rounds up to a multiple of `alignment`, which must not be zero: RoundUp(5, 4) is 8, RoundUp(8,
// 4) stays 8.
std::uint64_t RoundUp(std::uint64_t value, std::uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// The descriptor of our note among the notes of one section, or nothing.
std::optional<std::vector<char>> NoteIn(const ElfReader& elf, std::uint64_t offset, std::uint64_t size,
                                        std::uint64_t alignment) {
  // Each note is a 12-byte head (owner size, descriptor size, type), then the owner and the
  // descriptor, each padded to the alignment; the walk stops at the first match or the section's
  // end.
  const std::uint64_t end = offset + size;
  std::uint64_t at = offset;
  while (at + 12 <= end) {
    std::uint64_t ownerSize = 0;
    std::uint64_t descriptorSize = 0;
    std::uint64_t type = 0;
    if (!elf.Read(at, 4, ownerSize) || !elf.Read(at + 4, 4, descriptorSize) || !elf.Read(at + 8, 4, type))
      return std::nullopt;
    const std::uint64_t ownerAt = at + 12;
    const std::uint64_t descriptorAt = ownerAt + RoundUp(ownerSize, alignment);
    const std::uint64_t next = descriptorAt + RoundUp(descriptorSize, alignment);
    // A note that runs past its section, or whose descriptor lies outside the file, ends the whole
    // search with nothing rather than skipping to the next note.
    if (next > end || !elf.Inside(descriptorAt, descriptorSize)) return std::nullopt;
    const std::string_view owner = elf.Bytes(ownerAt, ownerSize);
    // The owner must equal all `sizeof kVersionNoteOwner` bytes of the array, so an owner of any
    // other length never matches.
    if (type == kVersionNoteType && owner == std::string_view(kVersionNoteOwner, sizeof kVersionNoteOwner)) {
      const std::string_view descriptor = elf.Bytes(descriptorAt, descriptorSize);
      // The descriptor is copied because the caller's file content does not outlive the search.
      return std::vector<char>(descriptor.begin(), descriptor.end());
    }
    at = next;
  }
  return std::nullopt;
}

// The "Key=Value" strings of a block, in order, up to the empty string that ends them.
template <typename Visit>
void ForEachEntry(const std::vector<char>& block, Visit visit) {
  // Entries are NUL-separated; a block without a final NUL still yields its last entry, and an
  // empty entry (two NULs in a row) ends the walk.
  std::size_t at = 0;
  while (at < block.size()) {
    const auto* start = block.data() + at;
    const auto* nul = static_cast<const char*>(std::memchr(start, '\0', block.size() - at));
    const std::size_t length = nul != nullptr ? static_cast<std::size_t>(nul - start) : block.size() - at;
    if (length == 0) return;
    const std::string_view entry(start, length);
    const std::size_t equals = entry.find('=');
    // Entries without '=' are skipped; a `visit` that returns true stops the walk early.
    if (equals != std::string_view::npos && visit(entry.substr(0, equals), entry.substr(equals + 1))) return;
    at += length + 1;
  }
}

// Only the first entry with this key counts; later duplicates are never seen.
std::optional<std::string> EntryValue(const std::vector<char>& block, std::string_view key) {
  std::optional<std::string> found;
  ForEachEntry(block, [&](std::string_view k, std::string_view v) {
    if (k != key) return false;
    found = std::string(v);
    return true;
  });
  return found;
}

// Eight lower-case hex digits, language then code page: language 0x0409 with code page 0x04b0
// gives "040904b0".
std::string TranslationKey(const VersionTranslation& t) {
  char text[9];
  std::snprintf(text, sizeof text, "%04x%04x", t.language, t.codePage);
  return text;
}

// Only a regular file: a FIFO named like a driver would hang the version lines (and LCT's window
// with them), a device never end them.
bool ReadWholeFile(const std::string& path, std::string& content) {
  return ReadRegularFile(ResolvePath(path), content, kMaxFileSize) && !content.empty();
}

}  // namespace

// Walks the section header table of an ELF image held in memory, using the standard header offsets
// for 64-bit (wide) and 32-bit files, and returns the first version note found in any SHT_NOTE
// section.
std::optional<std::vector<char>> FindVersionNote(std::string_view file) {
  ElfReader elf(file);
  if (!elf.Open()) return std::nullopt;
  const bool wide = elf.Wide();
  std::uint64_t sectionTable = 0;
  std::uint64_t entrySize = 0;
  std::uint64_t count = 0;
  if (!elf.Read(wide ? 0x28 : 0x20, wide ? 8 : 4, sectionTable) ||
      !elf.Read(wide ? 0x3A : 0x2E, 2, entrySize) || !elf.Read(wide ? 0x3C : 0x30, 2, count)) {
    return std::nullopt;
  }
  // A table entry smaller than the standard section header could not hold the fields read below.
  if (entrySize < (wide ? 64u : 40u)) return std::nullopt;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t header = sectionTable + i * entrySize;
    std::uint64_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t alignment = 0;
    if (!elf.Read(header + 4, 4, type)) return std::nullopt;
    if (type != SHT_NOTE) continue;
    const bool read = wide ? elf.Read(header + 0x18, 8, offset) && elf.Read(header + 0x20, 8, size) &&
                                 elf.Read(header + 0x30, 8, alignment)
                           : elf.Read(header + 0x10, 4, offset) && elf.Read(header + 0x14, 4, size) &&
                                 elf.Read(header + 0x20, 4, alignment);
    // A note section whose fields cannot be read or that lies outside the file is skipped, and the
    // next section is tried.
    if (!read || !elf.Inside(offset, size)) continue;
    // Notes are padded to 8 bytes only when the section says so; any other alignment, including 0
    // or 1, is treated as 4.
    if (auto note = NoteIn(elf, offset, size, alignment == 8 ? 8 : 4)) return note;
  }
  return std::nullopt;
}

// Reads and parses the whole file just to learn the size; 0 means no usable version note.
std::size_t FileVersionInfoSize(const std::string& libraryPath) {
  std::vector<char> block;
  return GetFileVersionInfo(libraryPath, block) ? block.size() : 0;
}

// `block` is left untouched on failure; an empty note counts as no version information.
bool GetFileVersionInfo(const std::string& libraryPath, std::vector<char>& block) {
  std::string content;
  if (!ReadWholeFile(libraryPath, content)) return false;
  auto note = FindVersionNote(content);
  if (!note || note->empty()) return false;
  block = std::move(*note);
  return true;
}

// The "Translation" value must be exactly eight hex digits: "040904b0" gives language 0x0409 and
// code page 0x04b0.
std::optional<VersionTranslation> QueryVersionTranslation(const std::vector<char>& block) {
  const auto value = EntryValue(block, "Translation");
  if (!value || value->size() != 8) return std::nullopt;
  for (char c : *value) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
  }
  const unsigned long both = std::strtoul(value->c_str(), nullptr, 16);
  return VersionTranslation{static_cast<std::uint16_t>(both >> 16),
                            static_cast<std::uint16_t>(both & 0xFFFF)};
}

// The only accepted query is "\StringFileInfo\<the block's own translation key>\<key>"; any other
// table or form yields nothing.
std::optional<std::string> QueryVersionValue(const std::vector<char>& block, std::string_view subBlock) {
  // The block holds one string table, the one its translation names.
  const auto translation = QueryVersionTranslation(block);
  if (!translation || subBlock.substr(0, kStringFileInfo.size()) != kStringFileInfo) return std::nullopt;
  std::string_view rest = subBlock.substr(kStringFileInfo.size());
  const std::string table = TranslationKey(*translation);
  // At least one character must follow the backslash after the table key, so an empty key is
  // refused.
  if (rest.size() <= table.size() + 1 || rest.substr(0, table.size()) != table || rest[table.size()] != '\\')
    return std::nullopt;
  const std::string_view key = rest.substr(table.size() + 1);
  // The translation entry sits among the strings of the block but is not one of the table's
  // values, so it cannot be asked for here.
  if (key == "Translation") return std::nullopt;
  return EntryValue(block, key);
}

}  // namespace platform
