#include "posix/library_file.h"

#include <algorithm>
#include <cstdint>

#include "platform/regular_file.h"
#include "posix/elf_reader.h"

namespace platform::detail {
namespace {

// The ELF header and the program headers sit at the start of every library the linker writes;
// this much is read first, and more only when the headers lie further in.
constexpr std::uint64_t kHeadBytes = 64 * 1024;
// No library has program headers anywhere near this large (65535 entries of 56 bytes would be
// 3.5 MiB); a file claiming more is refused rather than read into memory.
constexpr std::uint64_t kMaxHeaderBytes = 16u << 20;

// The first `size` bytes of the file (fewer when a read fails or the file has shrunk).
std::string ReadHead(RegularFile& file, std::uint64_t size, std::string head) {
  char block[16 * 1024];
  while (head.size() < size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, size - head.size()));
    const std::ptrdiff_t n = file.Read(block, want);
    if (n <= 0) break;
    head.append(block, static_cast<std::size_t>(n));
  }
  return head;
}

std::string CutShort(const std::string& path, std::uint64_t named, std::uint64_t size) {
  return path + " is cut short: its program headers name " + std::to_string(named) +
         " bytes, the file holds " + std::to_string(size);
}

}  // namespace

std::optional<std::string> LibraryFileProblem(const std::string& path) {
  RegularFile file;
  FileProblem problem;
  if (!file.Open(path, &problem)) {
    if (problem.kind == FileProblemKind::NotRegular) return path + " " + problem.Text();
    return std::nullopt;
  }
  const std::uint64_t size = file.Size();
  std::string head = ReadHead(file, std::min(size, kHeadBytes), {});
  ElfReader elf(head);
  if (!elf.Open()) return std::nullopt;

  std::uint64_t tableOffset = 0;
  std::uint64_t entrySize = 0;
  std::uint64_t count = 0;
  if (!elf.ReadWord(0x1C, 0x20, tableOffset) || !elf.Read(elf.Wide() ? 0x36 : 0x2A, 2, entrySize) ||
      !elf.Read(elf.Wide() ? 0x38 : 0x2C, 2, count)) {
    return std::nullopt;  // a header cut inside itself: the loader finds the file too short
  }
  // An entry smaller than the class's program header is refused by the loader before it maps
  // anything.
  if (count == 0 || entrySize < (elf.Wide() ? sizeof(Elf64_Phdr) : sizeof(Elf32_Phdr))) return std::nullopt;
  const std::uint64_t tableBytes = entrySize * count;
  if (tableOffset > size || tableBytes > size - tableOffset) {
    return CutShort(path, tableOffset + tableBytes, size);
  }
  const std::uint64_t tableEnd = tableOffset + tableBytes;
  if (tableEnd > kMaxHeaderBytes)
    return path + " has its program headers " + std::to_string(tableEnd) +
           " bytes into the file, further than any library";
  if (tableEnd > head.size()) {
    head = ReadHead(file, tableEnd, std::move(head));
    elf = ElfReader(head);
    if (!elf.Open()) return std::nullopt;
  }

  // Every segment must lie inside the file: the loader maps the loadable ones as they are, and
  // reads the others from them.
  std::uint64_t named = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t entry = tableOffset + i * entrySize;
    std::uint64_t offset = 0;
    std::uint64_t fileSize = 0;
    if (!elf.ReadWord(entry + 0x04, entry + 0x08, offset) ||
        !elf.ReadWord(entry + 0x10, entry + 0x20, fileSize))
      return path + " could not be read whole";
    if (fileSize == 0) continue;
    if (offset > size || fileSize > size - offset) {
      named = std::max(named, offset > UINT64_MAX - fileSize ? UINT64_MAX : offset + fileSize);
    }
  }
  if (named > 0) return CutShort(path, named, size);
  return std::nullopt;
}

}  // namespace platform::detail
