/*
 * Reassembles messages split over transport-protocol connection-management and data-transfer
 * frames. Sessions are keyed by sender and receiver, with 0xFF as the receiver of broadcasts. An
 * RTS or BAM frame opens or restarts a session, data frames must arrive in sequence, and the last
 * one yields the whole message. Aborts, bad announcements and out-of-sequence packets drop the
 * session.
 */
#include "buslogs/transport_reassembler.h"

#include <algorithm>

namespace buslogs {

namespace {
constexpr std::uint8_t kRts = 16;
constexpr std::uint8_t kBam = 32;
constexpr std::uint8_t kAbort = 255;
constexpr std::size_t kMinSize = 9;
constexpr std::size_t kMaxSize = 1785;

// Sender in the high byte, receiver in the low: source 0x00 to 0xFF gives 0x00FF.
std::uint16_t Key(std::uint8_t source, std::uint8_t destination) {
  return static_cast<std::uint16_t>(source << 8 | destination);
}
}  // namespace

std::optional<TransportedMessage> TransportReassembler::Feed(std::uint32_t pgn, std::uint8_t priority,
                                                             std::uint8_t source, std::uint8_t destination,
                                                             std::span<const std::uint8_t> data) {
  // Both frame kinds carry 8 bytes; shorter ones are ignored.
  if (data.size() < 8) return std::nullopt;
  if (pgn == kPgnTpCm) {
    const std::uint8_t control = data[0];
    if (control == kAbort) {
      // An abort may come from either end of a connection, so both directions are dropped.
      sessions_.erase(Key(source, destination));
      sessions_.erase(Key(destination, source));
      return std::nullopt;
    }
    if (control != kRts && control != kBam) return std::nullopt;  // CTS, EndOfMsgAck: nothing to keep
    const std::size_t size = data[1] | (static_cast<std::size_t>(data[2]) << 8);
    const std::uint8_t packets = data[3];
    // The packet count must fit the size: 9 bytes need (9 + 6) / 7 = 2 packets, 1785 need 255.
    if (size < kMinSize || size > kMaxSize || packets != (size + 6) / 7) {
      // A bad announcement also ends any session the sender had open to that receiver.
      sessions_.erase(Key(source, control == kBam ? 0xFF : destination));
      return std::nullopt;
    }
    const std::uint8_t to = control == kBam ? 0xFF : destination;
    // A new pair is refused once kMaxSessions are open; a pair already open may always restart.
    if (!sessions_.contains(Key(source, to)) && sessions_.size() >= kMaxSessions) return std::nullopt;
    Session& s = sessions_[Key(source, to)];
    // Resetting drops any half-built message of the same pair.
    s = Session{};
    // The announced PGN is 18 bits, taken little-endian from bytes 5 to 7.
    s.message.pgn = data[5] | (static_cast<std::uint32_t>(data[6]) << 8) |
                    (static_cast<std::uint32_t>(data[7] & 0x03) << 16);
    s.message.priority = priority;
    s.message.source = source;
    s.message.destination = to;
    s.message.data.reserve(size);
    s.size = size;
    s.packets = packets;
    return std::nullopt;
  }
  if (pgn != kPgnTpDt) return std::nullopt;
  const auto it = sessions_.find(Key(source, destination));
  if (it == sessions_.end()) return std::nullopt;
  Session& s = it->second;
  // A packet out of sequence drops the whole session.
  if (data[0] != s.next) {
    sessions_.erase(it);
    return std::nullopt;
  }
  // The last packet adds only what is left: for a 9-byte message the second packet adds 2 bytes,
  // not 7.
  const std::size_t take = std::min<std::size_t>(7, s.size - s.message.data.size());
  s.message.data.insert(s.message.data.end(), data.begin() + 1, data.begin() + 1 + static_cast<long>(take));
  if (s.next == s.packets) {
    TransportedMessage done = std::move(s.message);
    sessions_.erase(it);
    return done;
  }
  ++s.next;
  return std::nullopt;
}

}  // namespace buslogs
