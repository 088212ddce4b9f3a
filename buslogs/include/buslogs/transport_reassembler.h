#pragma once
// Reassembles J1939 transport protocol sequences (TP.CM 60416 / TP.DT 60160), both broadcast
// (BAM) and connection mode (RTS/CTS), as an adapter does before handing a message to a client.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace buslogs {

inline constexpr std::uint32_t kPgnTpCm = 60416;
inline constexpr std::uint32_t kPgnTpDt = 60160;

struct TransportedMessage {
  std::uint32_t pgn = 0;
  std::uint8_t priority = 7;
  std::uint8_t source = 0;
  std::uint8_t destination = 0xFF;  // 0xFF for BAM
  std::vector<std::uint8_t> data;
};

class TransportReassembler {
 public:
  // Feeds one frame of PGN 60416 or 60160 (other PGNs are ignored); returns the message that the
  // frame completes. A sequence error or an abort drops the session.
  std::optional<TransportedMessage> Feed(std::uint32_t pgn, std::uint8_t priority, std::uint8_t source,
                                         std::uint8_t destination, std::span<const std::uint8_t> data);
  void Reset() { sessions_.clear(); }

 private:
  struct Session {
    TransportedMessage message;
    std::size_t size = 0;
    std::uint8_t packets = 0;
    std::uint8_t next = 1;
  };
  static constexpr std::size_t kMaxSessions = 256;
  std::map<std::uint16_t, Session> sessions_;  // key: source << 8 | destination
};

}  // namespace buslogs
