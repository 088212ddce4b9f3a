#pragma once
// One message on a simulated bus, in the form the RP1210 read layout carries after its time stamp.
#include <cstdint>
#include <vector>

namespace vadapter {

enum class Protocol : std::uint8_t { J1939, J1708 };

// How a J1939 message relates to the transport protocol. Clients that let the driver reassemble
// (the RP1210 default) see whole messages only; clients that packetize themselves see the raw
// TP.CM/TP.DT frames instead of the reassembled result.
enum class Transport : std::uint8_t { None, Frame, Reassembled };

struct BusMessage {
  Protocol protocol = Protocol::J1939;
  Transport transport = Transport::None;
  std::uint64_t timeUs = 0;  // simulated time of the bus
  // J1939: PGN (3 bytes, least significant first), how/priority, source, destination, data.
  // J1708: MID, data (no checksum).
  std::vector<std::uint8_t> body;
};

inline constexpr std::size_t kJ1939HeaderSize = 6;
inline constexpr std::size_t kJ1939MaxData = 1785;
inline constexpr std::size_t kJ1708MaxMessage = 21;  // MID + data + checksum on a running vehicle

// Builds a J1939 message. A PDU2 PGN (PF >= 240) of up to 8 bytes has the global destination;
// a longer message keeps its destination and is marked BAM when that is global.
BusMessage MakeJ1939(std::uint64_t timeUs, std::uint32_t pgn, std::uint8_t priority, std::uint8_t source,
                     std::uint8_t destination, const std::vector<std::uint8_t>& data);

std::uint32_t J1939Pgn(const BusMessage& m);
inline std::uint8_t J1939Source(const BusMessage& m) {
  return m.body[4];
}
inline std::uint8_t J1939Destination(const BusMessage& m) {
  return m.body[5];
}

}  // namespace vadapter
