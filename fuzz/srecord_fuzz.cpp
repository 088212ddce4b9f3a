// The strict Motorola S-record reader of the simulated flash libraries. A file it accepts must
// give data within the memory, in spans that do not overlap, and the image written back as
// S-records must be read as the same bytes at the same addresses; a refused file must name a line
// of the file and say why. The file is read against the default memory and a small one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "flash/srecord.h"
#include "fuzz_support.h"

namespace {

std::string S3Line(std::uint32_t address, const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes{
      static_cast<std::uint8_t>(4 + size + 1), static_cast<std::uint8_t>(address >> 24),
      static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
      static_cast<std::uint8_t>(address)};
  bytes.insert(bytes.end(), data, data + size);
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  bytes.push_back(static_cast<std::uint8_t>(~sum));
  std::string line = "S3";
  for (std::uint8_t b : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", b);
    line += hex;
  }
  return line + "\n";
}

// The image's bytes as runs of consecutive addresses, however its records cut them.
std::map<std::uint64_t, std::vector<std::uint8_t>> Runs(const flash::MemoryImage& image) {
  std::map<std::uint64_t, std::vector<std::uint8_t>> runs;
  std::uint64_t end = 0;
  for (const auto& [address, span] : image.Spans()) {
    FUZZ_EXPECT(address == span.address && !span.bytes.empty());
    if (!runs.empty() && address == end) {
      auto& last = runs.rbegin()->second;
      last.insert(last.end(), span.bytes.begin(), span.bytes.end());
    } else {
      runs[address] = span.bytes;
    }
    end = address + span.bytes.size();
  }
  return runs;
}

void Check(std::string_view text, const flash::SRecordLimits& limits) {
  const flash::SRecordResult result = flash::ReadSRecords(text, limits);
  if (!result.Ok()) {
    FUZZ_EXPECT(result.fault->line >= 1);
    FUZZ_EXPECT(!result.fault->text.empty());
    return;
  }
  const flash::MemoryImage& image = result.file.image;
  FUZZ_EXPECT(!image.Empty() && image.End() <= limits.memorySize);
  FUZZ_EXPECT(result.file.dataRecords >= 1);
  std::uint64_t end = 0;
  for (const auto& [address, span] : image.Spans()) {
    FUZZ_EXPECT(address >= end);  // in order, no overlap
    end = address + span.bytes.size();
  }

  std::string written;
  for (const auto& [address, span] : image.Spans()) {
    for (std::size_t at = 0; at < span.bytes.size(); at += 16) {
      const std::size_t n = span.bytes.size() - at < 16 ? span.bytes.size() - at : 16;
      written += S3Line(static_cast<std::uint32_t>(address + at), span.bytes.data() + at, n);
    }
  }
  written += "S70500000000FA\n";
  const flash::SRecordResult again = flash::ReadSRecords(written, limits);
  FUZZ_EXPECT(again.Ok());
  FUZZ_EXPECT(Runs(again.file.image) == Runs(image));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text, flash::SRecordLimits{});
  Check(text, flash::SRecordLimits{0x10000});
  return 0;
}
