#pragma once
// The bytes a firmware file writes, by address, as non-overlapping spans.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace flash {

class MemoryImage {
 public:
  struct Span {
    std::uint64_t address = 0;
    std::vector<std::uint8_t> bytes;
    int line = 0;  // where the bytes came from, for reports
  };

  // The first span that shares a byte with [address, address + length); nullptr when none.
  const Span* Overlapping(std::uint64_t address, std::size_t length) const;
  // Adds bytes that overlap nothing already held (the caller checks with Overlapping first).
  void Add(std::uint64_t address, std::span<const std::uint8_t> bytes, int line);

  bool Empty() const { return spans_.empty(); }
  // One past the highest address written; 0 when empty.
  std::uint64_t End() const;
  // Bytes written, gaps not counted.
  std::size_t ByteCount() const;
  const std::map<std::uint64_t, Span>& Spans() const { return spans_; }
  // Addresses 0 to End() - 1, with `fill` where nothing was written.
  std::vector<std::uint8_t> Flatten(std::uint8_t fill) const;

 private:
  std::map<std::uint64_t, Span> spans_;  // by start address
};

}  // namespace flash
