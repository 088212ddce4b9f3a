#pragma once
// What the fuzz targets share: an expectation whose failure libFuzzer records as a crash (with
// the input that caused it), a scratch folder for parsers that read files, and a reader of the
// record framing that the message targets use.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

[[noreturn]] void Fail(const char* expectation, const char* file, int line);

// Not assert(): it must hold in every build type, and say which expectation broke.
#define FUZZ_EXPECT(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzz::Fail(#condition, __FILE__, __LINE__))

// A folder of the process's own under $TMPDIR (or /tmp), removed with its files when the process
// ends normally. scripts/fuzz points $TMPDIR into its scratch area, so a crash leaves nothing
// behind in the repository or in /tmp.
class ScratchDir {
 public:
  static const ScratchDir& Get();

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const;
  // Replaces the file with exactly `content`; returns its path.
  std::string Write(std::string_view name, std::string_view content) const;
  void Remove(std::string_view name) const;

  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

 private:
  ScratchDir();
  std::string path_;
};

// Records of an input: each is a 2-byte big-endian length and that many bytes; a record cut
// short by the end of the input holds what is left.
class Records {
 public:
  explicit Records(std::span<const std::uint8_t> input) : rest_(input) {}
  // The next record, or false at the end of the input.
  bool Next(std::span<const std::uint8_t>& record);
  // One byte taken from the front (0 when the input is used up).
  std::uint8_t Byte();

 private:
  std::span<const std::uint8_t> rest_;
};

// The input cut at every occurrence of `separator`.
std::vector<std::string_view> Split(std::string_view input, std::string_view separator);

}  // namespace fuzz
