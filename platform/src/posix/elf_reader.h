#pragma once
// Integers of an ELF file's own width and byte order, read from bytes of the file held in memory
// (the whole file, or its first part); nothing is read past those bytes. Both the version-note
// reader and the library check read files this way, never by loading them.
#include <elf.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::detail {

class ElfReader {
 public:
  explicit ElfReader(std::string_view file) : file_(file) {}

  // False when the bytes do not start with the header of a 32- or 64-bit ELF file.
  bool Open() {
    if (file_.size() < EI_NIDENT || std::memcmp(file_.data(), ELFMAG, SELFMAG) != 0) return false;
    const auto elfClass = static_cast<unsigned char>(file_[EI_CLASS]);
    const auto data = static_cast<unsigned char>(file_[EI_DATA]);
    if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) || (data != ELFDATA2LSB && data != ELFDATA2MSB))
      return false;
    wide_ = elfClass == ELFCLASS64;
    bigEndian_ = data == ELFDATA2MSB;
    return true;
  }
  bool Wide() const { return wide_; }

  // An unsigned value of `size` bytes at `offset`; false when it is not inside the bytes.
  bool Read(std::uint64_t offset, std::size_t size, std::uint64_t& value) const {
    if (offset > file_.size() || size > file_.size() - offset) return false;
    value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      const auto byte = static_cast<unsigned char>(file_[offset + (bigEndian_ ? i : size - 1 - i)]);
      value = (value << 8) | byte;
    }
    return true;
  }
  // A field that is 4 bytes wide in a 32-bit file and 8 bytes in a 64-bit one (an address, an
  // offset, a size), at the offset of its class.
  bool ReadWord(std::uint64_t offset32, std::uint64_t offset64, std::uint64_t& value) const {
    return wide_ ? Read(offset64, 8, value) : Read(offset32, 4, value);
  }
  bool Inside(std::uint64_t offset, std::uint64_t size) const {
    return offset <= file_.size() && size <= file_.size() - offset;
  }
  std::string_view Bytes(std::uint64_t offset, std::uint64_t size) const {
    return file_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
  }

 private:
  std::string_view file_;
  bool wide_ = false;
  bool bigEndian_ = false;
};

}  // namespace platform::detail
