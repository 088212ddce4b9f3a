#include "flash/memory_image.h"

#include <algorithm>
#include <iterator>

namespace flash {

const MemoryImage::Span* MemoryImage::Overlapping(std::uint64_t address, std::size_t length) const {
  if (length == 0) return nullptr;
  const std::uint64_t end = address + length;
  auto after = spans_.upper_bound(address);
  if (after != spans_.end() && after->first < end) return &after->second;
  if (after != spans_.begin()) {
    const Span& before = std::prev(after)->second;
    if (before.address + before.bytes.size() > address) return &before;
  }
  return nullptr;
}

void MemoryImage::Add(std::uint64_t address, std::span<const std::uint8_t> bytes, int line) {
  if (bytes.empty()) return;
  spans_[address] = Span{address, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), line};
}

std::uint64_t MemoryImage::End() const {
  if (spans_.empty()) return 0;
  const Span& last = spans_.rbegin()->second;
  return last.address + last.bytes.size();
}

std::size_t MemoryImage::ByteCount() const {
  std::size_t count = 0;
  for (const auto& [address, span] : spans_) count += span.bytes.size();
  return count;
}

std::vector<std::uint8_t> MemoryImage::Flatten(std::uint8_t fill) const {
  std::vector<std::uint8_t> memory(static_cast<std::size_t>(End()), fill);
  for (const auto& [address, span] : spans_) {
    std::copy(span.bytes.begin(), span.bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(address));
  }
  return memory;
}

}  // namespace flash
