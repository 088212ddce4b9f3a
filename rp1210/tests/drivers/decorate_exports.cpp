// Gives the exports of a built test driver their 32-bit Windows names: every dynamic symbol
// named "_RP1210_<Name>_<digits>" becomes "_RP1210_<Name>@<digits>" (same length, renamed in
// place), and the SysV hash table is rebuilt so the loader finds the new names.
//
// The GNU linkers read "@" in a symbol name as a symbol version and refuse to export such a
// name literally, so the driver is linked with the placeholder names and only a SysV hash
// table (-Wl,--hash-style=sysv; a GNU hash table would have to be re-sorted) and renamed here.
//
// Usage: decorate_exports <library.so>
#include <elf.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::uint32_t ElfHash(const char* name) {
  std::uint32_t h = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    h = (h << 4) + *p;
    const std::uint32_t g = h & 0xF0000000U;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

// "_RP1210_Name_24" -> "_RP1210_Name@24"; false when the name is not a placeholder.
bool Decorate(char* name) {
  static constexpr char kPrefix[] = "_RP1210_";
  if (std::strncmp(name, kPrefix, sizeof kPrefix - 1) != 0) return false;
  char* underscore = std::strrchr(name, '_');
  if (underscore == nullptr || underscore[1] == '\0') return false;
  for (const char* p = underscore + 1; *p != '\0'; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p)) == 0) return false;
  }
  *underscore = '@';
  return true;
}

template <typename T>
T* At(std::vector<char>& image, std::uint64_t offset, std::uint64_t count = 1) {
  if (offset > image.size() || count * sizeof(T) > image.size() - offset) return nullptr;
  return reinterpret_cast<T*>(image.data() + offset);
}

int Fail(const char* path, const char* why) {
  std::fprintf(stderr, "decorate_exports: %s: %s\n", path, why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: decorate_exports <library.so>\n");
    return 2;
  }
  const char* path = argv[1];
  std::vector<char> image;
  {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size <= 0) return Fail(path, "cannot read");
    image.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(image.data(), size)) return Fail(path, "cannot read");
  }
  auto* header = At<Elf64_Ehdr>(image, 0);
  if (header == nullptr || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 ||
      header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_ident[EI_DATA] != ELFDATA2LSB) {
    return Fail(path, "not a 64-bit little-endian ELF file");
  }
  auto* sections = At<Elf64_Shdr>(image, header->e_shoff, header->e_shnum);
  if (sections == nullptr || header->e_shentsize != sizeof(Elf64_Shdr))
    return Fail(path, "bad section table");

  const Elf64_Shdr* dynsym = nullptr;
  const Elf64_Shdr* hash = nullptr;
  for (unsigned i = 0; i < header->e_shnum; ++i) {
    if (sections[i].sh_type == SHT_DYNSYM) dynsym = &sections[i];
    if (sections[i].sh_type == SHT_HASH) hash = &sections[i];
    if (sections[i].sh_type == SHT_GNU_HASH)
      return Fail(path, "has a GNU hash table; link with --hash-style=sysv");
  }
  if (dynsym == nullptr || hash == nullptr || dynsym->sh_link >= header->e_shnum) {
    return Fail(path, "no dynamic symbol or hash table");
  }
  const Elf64_Shdr& dynstr = sections[dynsym->sh_link];
  const std::uint64_t symbolCount = dynsym->sh_size / sizeof(Elf64_Sym);
  auto* symbols = At<Elf64_Sym>(image, dynsym->sh_offset, symbolCount);
  auto* strings = At<char>(image, dynstr.sh_offset, dynstr.sh_size);
  auto* table = At<Elf32_Word>(image, hash->sh_offset, hash->sh_size / sizeof(Elf32_Word));
  if (symbols == nullptr || strings == nullptr || table == nullptr || dynstr.sh_size == 0 ||
      strings[dynstr.sh_size - 1] != '\0' || hash->sh_size / sizeof(Elf32_Word) < 2) {
    return Fail(path, "bad dynamic tables");
  }
  const Elf32_Word bucketCount = table[0];
  const Elf32_Word chainCount = table[1];
  if (bucketCount == 0 || chainCount != symbolCount ||
      hash->sh_size / sizeof(Elf32_Word) < 2ULL + bucketCount + chainCount) {
    return Fail(path, "hash table does not match the symbol table");
  }

  int renamed = 0;
  for (std::uint64_t i = 1; i < symbolCount; ++i) {
    if (symbols[i].st_name >= dynstr.sh_size) return Fail(path, "bad symbol name");
    if (symbols[i].st_shndx != SHN_UNDEF && Decorate(strings + symbols[i].st_name)) ++renamed;
  }
  if (renamed == 0) return Fail(path, "no placeholder names to decorate");

  Elf32_Word* buckets = table + 2;
  Elf32_Word* chains = buckets + bucketCount;
  std::memset(buckets, 0, sizeof(Elf32_Word) * (bucketCount + chainCount));
  for (std::uint64_t i = 1; i < symbolCount; ++i) {
    const Elf32_Word b = ElfHash(strings + symbols[i].st_name) % bucketCount;
    chains[i] = buckets[b];
    buckets[b] = static_cast<Elf32_Word>(i);
  }

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(image.data(), static_cast<std::streamsize>(image.size()));
  if (!out) return Fail(path, "cannot write");
  return 0;
}
