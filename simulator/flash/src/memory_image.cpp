/*
 * Keeps the planned runs in a map from start address to end, so Overlapping and Plan find their
 * neighbours with upper_bound. Allocate turns each run into a Span of exactly its size, which
 * Write and Flatten then use.
 */
#include "flash/memory_image.h"

#include <algorithm>
#include <iterator>

namespace flash {

bool MemoryImage::Overlapping(std::uint64_t address, std::size_t length) const {
  if (length == 0) return false;
  const std::uint64_t end = address + length;
  // after is the first run starting above address. A run starting inside the range overlaps, and
  // so does the run before if it ends past address. For example, with run [0x100, 0x110), address
  // 0x10F overlaps, while address 0x110 only touches.
  auto after = runs_.upper_bound(address);
  if (after != runs_.end() && after->first < end) return true;
  return after != runs_.begin() && std::prev(after)->second.end > address;
}

void MemoryImage::Plan(std::uint64_t address, std::size_t length, int line) {
  if (length == 0) return;
  const auto after = runs_.upper_bound(address);
  if (after != runs_.begin()) {
    Run& before = std::prev(after)->second;
    // Bytes starting where the previous run ends extend that run: [0x100, 0x110) plus 16 bytes at
    // 0x110 becomes [0x100, 0x120).
    if (before.end == address) {
      before.end += length;
      return;
    }
  }
  runs_.emplace_hint(after, address, Run{address + length, line});
}

void MemoryImage::Allocate(std::uint8_t fill) {
  spans_.clear();
  for (const auto& [address, run] : runs_) {
    spans_.emplace_hint(
        spans_.end(), address,
        Span{address, std::vector<std::uint8_t>(static_cast<std::size_t>(run.end - address), fill),
             run.line});
  }
}

void MemoryImage::Write(std::uint64_t address, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  auto span = spans_.upper_bound(address);
  if (span == spans_.begin()) return;
  Span& into = std::prev(span)->second;
  const std::uint64_t offset = address - into.address;
  // A span of 32 bytes at 0x100 takes 8 bytes at 0x108 (offset 8); 8 bytes at 0x11C would pass its
  // end (28 + 8 > 32) and are skipped.
  if (offset + bytes.size() > into.bytes.size()) return;  // not planned
  std::copy(bytes.begin(), bytes.end(), into.bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::uint64_t MemoryImage::End() const {
  return runs_.empty() ? 0 : runs_.rbegin()->second.end;
}

std::size_t MemoryImage::ByteCount() const {
  std::size_t count = 0;
  for (const auto& [address, run] : runs_) count += static_cast<std::size_t>(run.end - address);
  return count;
}

std::vector<std::uint8_t> MemoryImage::Flatten(std::uint8_t fill) const {
  // Addresses below the first span are filled too: one span of 4 bytes at 0x10 gives 0x14 bytes,
  // 0x10 of them fill.
  std::vector<std::uint8_t> memory(static_cast<std::size_t>(End()), fill);
  for (const auto& [address, span] : spans_) {
    std::copy(span.bytes.begin(), span.bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(address));
  }
  return memory;
}

}  // namespace flash
