/*
 * Filters and queues bus messages for one client, and hands them to readers in the RP1210 read
 * layout. Offer tests each message with Accepts, pushes accepted ones into the byte-bounded
 * receive queue and wakes waiting readers. Read takes the same mutex and waits on the same
 * condition variable, then reports a close, a pending overflow or the head message, in that order.
 * Close sets a flag that both Offer and Read check, so after it nothing is queued and every read
 * fails.
 */
#include "client.h"

#include <algorithm>

#include "rp1210/rp1210_abi.h"

namespace vadapter {

Client::Client(short id, const ClientSettings& settings)
    : id_(id), settings_(settings), queue_(settings.queueBytes) {}

// A message must match the client's protocol, and nothing passes until the filters are opened. Raw
// frames go only to clients that packetize for themselves, and reassembled messages only to those
// that do not; any other transport reaches both.
bool Client::Accepts(const BusMessage& m, bool fromSelf) const {
  if (m.protocol != settings_.protocol || !filtersOpen_) return false;
  if (fromSelf && !echo_) return false;
  if (m.transport == Transport::Frame) return settings_.appPacketizing;
  if (m.transport == Transport::Reassembled) return !settings_.appPacketizing;
  return true;
}

void Client::Offer(std::span<const BusMessage> messages, bool fromSelf, bool produced) {
  bool wake = false;
  {
    std::lock_guard lock(mu_);
    if (closed_) return;
    for (const BusMessage& m : messages) {
      // Counted before the filter test, so the produced count covers every device message of this
      // protocol, even while the filters are closed.
      if (produced && m.protocol == settings_.protocol) ++stats_.produced;
      if (!Accepts(m, fromSelf)) continue;
      if (queue_.Push(fromSelf, m.timeUs, m.body)) {
        ++stats_.queued;
        wake = true;
      } else {
        // Loss is never silent: counted here and reported by the next read.
        ++stats_.dropped;
        overflowPending_ = true;
        wake = true;
      }
    }
  }
  if (wake) readable_.notify_all();
}

short Client::Read(std::span<std::uint8_t> buffer, bool block) {
  std::unique_lock lock(mu_);
  if (block) readable_.wait(lock, [&] { return closed_ || overflowPending_ || !queue_.Empty(); });
  if (closed_) return -ERR_CLIENT_DISCONNECTED;
  // An overflow is reported once, ahead of any queued data, and then cleared; the next call
  // returns queued messages again.
  if (overflowPending_) {
    overflowPending_ = false;
    return -ERR_RX_QUEUE_FULL;
  }
  if (queue_.Empty()) return 0;

  const ReceiveQueue::Head head = queue_.Peek();
  const std::size_t echoBytes = echo_ ? 1 : 0;
  // The layout is a 4-byte big-endian time stamp, one echo flag byte only while echo is on, then
  // the body; e.g. a 12-byte body with echo on needs 17 bytes.
  const std::size_t length = 4 + echoBytes + head.bodySize;
  if (length > buffer.size()) {
    // Keeping it would stall the queue for good behind a caller that cannot take it.
    queue_.Pop({});
    ++stats_.tooLong;
    return -ERR_MESSAGE_TOO_LONG;
  }
  // E.g. timeUs 2,500,000 with the default weight of 1000 gives stamp 2500, written as 00 00 09
  // C4.
  const auto stamp = static_cast<std::uint32_t>(head.timeUs / settings_.timestampWeightUs);
  buffer[0] = static_cast<std::uint8_t>(stamp >> 24);
  buffer[1] = static_cast<std::uint8_t>(stamp >> 16);
  buffer[2] = static_cast<std::uint8_t>(stamp >> 8);
  buffer[3] = static_cast<std::uint8_t>(stamp);
  if (echo_) buffer[4] = head.echoed ? 1 : 0;
  queue_.Pop(buffer.subspan(4 + echoBytes, head.bodySize));
  ++stats_.read;
  return static_cast<short>(length);
}

void Client::SetFiltersOpen(bool open) {
  std::lock_guard lock(mu_);
  filtersOpen_ = open;
}

void Client::SetEcho(bool on) {
  std::lock_guard lock(mu_);
  echo_ = on;
}

bool Client::EchoOn() const {
  std::lock_guard lock(mu_);
  return echo_;
}

void Client::CountSent() {
  std::lock_guard lock(mu_);
  ++stats_.sent;
}

void Client::Close() {
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    // Read checks closed_ before it looks at the queue, so clearing it here only releases the
    // bytes.
    queue_.Clear();
  }
  readable_.notify_all();
}

VirtualAdapterStatistics Client::Statistics() const {
  std::lock_guard lock(mu_);
  return stats_;
}

}  // namespace vadapter
