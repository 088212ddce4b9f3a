/*
 * Support for the fuzz targets. A failed expectation prints its text and location, then aborts.
 * The scratch folder is made once by mkdtemp and emptied when the process exits. Records and Split
 * cut an input into views of its own bytes without copying it.
 */
#include "fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

void Fail(const char* expectation, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: expectation failed: %s\n", file, line, expectation);
  std::fflush(stderr);
  // Aborting instead of returning makes libFuzzer keep the input as a crash.
  std::abort();
}

const ScratchDir& ScratchDir::Get() {
  // Built on the first call; its destruction at normal exit removes the folder.
  static const ScratchDir dir;
  return dir;
}

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kvfuzz.XXXXXX";
  // mkdtemp fills in the six X characters in place, so the pattern becomes the path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot create a scratch folder from %s: %s\n", pattern.c_str(),
                 std::strerror(errno));
    std::abort();
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  if (DIR* dir = ::opendir(path_.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // rmdir below only succeeds once the files are gone; the entries for the folder and its
      // parent are skipped.
      if (name != "." && name != "..") ::unlink(File(name).c_str());
    }
    ::closedir(dir);
  }
  ::rmdir(path_.c_str());
}

std::string ScratchDir::File(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string ScratchDir::Write(std::string_view name, std::string_view content) const {
  const std::string path = File(name);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(content.data(), 1, content.size(), file) != content.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    std::abort();
  }
  return path;
}

void ScratchDir::Remove(std::string_view name) const {
  ::unlink(File(name).c_str());
}

bool Records::Next(std::span<const std::uint8_t>& record) {
  if (rest_.empty()) return false;
  // Bytes 00 03 41 42 give length 3, and the record is cut short to 41 42; a lone byte 05 gives an
  // empty record.
  std::size_t length = rest_[0];
  if (rest_.size() >= 2) length = length << 8 | rest_[1];
  rest_ = rest_.subspan(rest_.size() >= 2 ? 2 : 1);
  record = rest_.first(length < rest_.size() ? length : rest_.size());
  rest_ = rest_.subspan(record.size());
  return true;
}

std::uint8_t Records::Byte() {
  if (rest_.empty()) return 0;
  const std::uint8_t byte = rest_[0];
  rest_ = rest_.subspan(1);
  return byte;
}

std::vector<std::string_view> Split(std::string_view input, std::string_view separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = input.find(separator);
    // Empty pieces are kept: "a,,b" split at "," gives a, an empty piece, and b.
    parts.push_back(input.substr(0, at));
    if (at == std::string_view::npos) return parts;
    input.remove_prefix(at + separator.size());
  }
}

}  // namespace fuzz
