#pragma once
// A bounded queue of received messages for one client, stored as bytes in a ring so that a flood
// of short messages costs no allocation per message. Not thread-safe: the client's lock guards it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vadapter {

class ReceiveQueue {
 public:
  explicit ReceiveQueue(std::size_t capacityBytes);

  // Appends one message; false (and nothing stored) when it does not fit.
  bool Push(bool echoed, std::uint64_t timeUs, std::span<const std::uint8_t> body);

  struct Head {
    bool echoed = false;
    std::uint64_t timeUs = 0;
    std::size_t bodySize = 0;
  };
  bool Empty() const { return used_ == 0; }
  // The oldest message's header; only when not Empty().
  Head Peek() const;
  // Copies the oldest message's body into `out` (which must hold Peek().bodySize bytes) and
  // removes it; `out` may be empty to discard the message.
  void Pop(std::span<std::uint8_t> out);
  void Clear();

  std::size_t capacity() const { return ring_.size(); }

 private:
  static constexpr std::size_t kRecordHeader = 2 + 1 + 8;  // size, echo flag, time
  void Write(const std::uint8_t* data, std::size_t n);
  void Read(std::size_t offset, std::uint8_t* data, std::size_t n) const;

  std::vector<std::uint8_t> ring_;
  std::size_t head_ = 0;  // oldest byte
  std::size_t used_ = 0;
};

}  // namespace vadapter
