/*
 * Each message is stored as an 11-byte header (two-byte little-endian body size, echo flag,
 * eight-byte little-endian time) followed by its body, packed back to back in a fixed ring. Push
 * appends at head_+used_ and Pop consumes from head_, while Write and Read split any copy that
 * crosses the ring's end into two memcpy calls.
 */
#include "receive_queue.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vadapter {

ReceiveQueue::ReceiveQueue(std::size_t capacityBytes) : ring_(capacityBytes) {}

void ReceiveQueue::Write(const std::uint8_t* data, std::size_t n) {
  std::size_t pos = (head_ + used_) % ring_.size();
  // With capacity 100, pos 95 and n 11, the first 5 bytes go to the end of the ring and the other
  // 6 to its start; without a wrap the second memcpy copies zero bytes.
  const std::size_t first = std::min(n, ring_.size() - pos);
  std::memcpy(ring_.data() + pos, data, first);
  std::memcpy(ring_.data(), data + first, n - first);
  used_ += n;
}

void ReceiveQueue::Read(std::size_t offset, std::uint8_t* data, std::size_t n) const {
  const std::size_t pos = (head_ + offset) % ring_.size();
  const std::size_t first = std::min(n, ring_.size() - pos);
  std::memcpy(data, ring_.data() + pos, first);
  std::memcpy(data + first, ring_.data(), n - first);
}

bool ReceiveQueue::Push(bool echoed, std::uint64_t timeUs, std::span<const std::uint8_t> body) {
  // The two-byte size cannot describe a body over 0xFFFF, and the free-space check is what keeps
  // Write from overwriting unread records.
  if (body.size() > 0xFFFF || kRecordHeader + body.size() > ring_.size() - used_) return false;
  std::array<std::uint8_t, kRecordHeader> header{};
  header[0] = static_cast<std::uint8_t>(body.size());
  header[1] = static_cast<std::uint8_t>(body.size() >> 8);
  header[2] = echoed ? 1 : 0;
  for (int i = 0; i < 8; ++i) header[3 + i] = static_cast<std::uint8_t>(timeUs >> (8 * i));
  Write(header.data(), header.size());
  Write(body.data(), body.size());
  return true;
}

ReceiveQueue::Head ReceiveQueue::Peek() const {
  std::array<std::uint8_t, kRecordHeader> header{};
  Read(0, header.data(), header.size());
  Head h;
  h.bodySize = header[0] | (static_cast<std::size_t>(header[1]) << 8);
  h.echoed = header[2] != 0;
  for (int i = 0; i < 8; ++i) h.timeUs |= static_cast<std::uint64_t>(header[3 + i]) << (8 * i);
  return h;
}

void ReceiveQueue::Pop(std::span<std::uint8_t> out) {
  const Head h = Peek();
  if (!out.empty()) Read(kRecordHeader, out.data(), std::min(out.size(), h.bodySize));
  const std::size_t total = kRecordHeader + h.bodySize;
  head_ = (head_ + total) % ring_.size();
  used_ -= total;
  if (used_ == 0) head_ = 0;
}

void ReceiveQueue::Clear() {
  head_ = 0;
  used_ = 0;
}

}  // namespace vadapter
