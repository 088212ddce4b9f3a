#pragma once
// The bytes a firmware file writes, by address, as non-overlapping spans: one span per run of
// consecutive addresses, however many records wrote it.
//
// An image is built in two steps, so that it takes the memory of its bytes and no more (a span per
// record, or vectors grown ahead of their bytes, took several times that): first every run is
// planned (Plan, with Overlapping to keep runs apart), then Allocate gives each run its exact
// memory and Write copies the bytes in.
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
    int line = 0;  // where its first bytes came from
  };

  // Whether [address, address + length) shares a byte with a planned run.
  bool Overlapping(std::uint64_t address, std::size_t length) const;
  // Plans `length` bytes at `address` that overlap no planned run (the caller checks first); they
  // join the run that ends where they begin.
  void Plan(std::uint64_t address, std::size_t length, int line);
  // Gives every planned run its memory, filled with `fill` until written.
  void Allocate(std::uint8_t fill = 0xFF);
  // Copies bytes into the planned place [address, address + bytes.size()), after Allocate.
  void Write(std::uint64_t address, std::span<const std::uint8_t> bytes);

  bool Empty() const { return runs_.empty(); }
  // One past the highest address planned; 0 when empty.
  std::uint64_t End() const;
  // Bytes planned, gaps not counted.
  std::size_t ByteCount() const;
  // The runs with their bytes (after Allocate), by start address.
  const std::map<std::uint64_t, Span>& Spans() const { return spans_; }
  // Addresses 0 to End() - 1, with `fill` where nothing was written.
  std::vector<std::uint8_t> Flatten(std::uint8_t fill) const;

 private:
  struct Run {
    std::uint64_t end = 0;
    int line = 0;
  };
  std::map<std::uint64_t, Run> runs_;    // planned, by start address
  std::map<std::uint64_t, Span> spans_;  // allocated, by start address
};

}  // namespace flash
