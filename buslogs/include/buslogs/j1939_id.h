#pragma once
// J1939 on CAN: what a 29-bit identifier says (priority, PGN, source, destination, by the PDU
// rules), and the identifier of a message.
#include <cstddef>
#include <cstdint>

namespace buslogs {

struct J1939Id {
  std::uint32_t pgn = 0;
  std::uint8_t priority = 0;
  std::uint8_t source = 0;
  std::uint8_t destination = 0xFF;
};

// PF below 240 is PDU1: PS is the destination and the PGN's low byte is 0. PF 240 and above is
// PDU2: PS is part of the PGN and the message goes to everybody (255).
inline J1939Id SplitCanId(std::uint32_t id) {
  J1939Id out;
  const auto pf = static_cast<std::uint8_t>(id >> 16);
  const auto ps = static_cast<std::uint8_t>(id >> 8);
  out.priority = static_cast<std::uint8_t>((id >> 26) & 7);
  out.source = static_cast<std::uint8_t>(id);
  out.pgn = ((id >> 8) & 0x3FF00) | (pf >= 240 ? ps : 0u);
  out.destination = pf >= 240 ? 0xFF : ps;
  return out;
}

// The six bytes after the time stamp of an RP1210 J1939 read (PGN least significant byte first,
// how/priority, source, destination), as an adapter hands a message over: a PDU1 PGN without its
// low byte, a single frame of a PDU2 group to everybody, and bit 7 of how/priority set for a long
// message that came as a broadcast (BAM).
inline void PutJ1939ReadHeader(std::uint8_t* header, std::uint32_t pgn, std::uint8_t priority,
                               std::uint8_t source, std::uint8_t destination, std::size_t dataSize) {
  const bool pdu2 = ((pgn >> 8) & 0xFF) >= 240;
  if (!pdu2) pgn &= 0x3FF00;
  const bool multiPacket = dataSize > 8;
  if (pdu2 && !multiPacket) destination = 0xFF;
  const bool bam = multiPacket && destination == 0xFF;
  header[0] = static_cast<std::uint8_t>(pgn);
  header[1] = static_cast<std::uint8_t>(pgn >> 8);
  header[2] = static_cast<std::uint8_t>(pgn >> 16);
  header[3] = static_cast<std::uint8_t>((priority & 7) | (bam ? 0x80 : 0));
  header[4] = source;
  header[5] = destination;
}

inline std::uint32_t CanIdOf(int priority, std::uint32_t pgn, std::uint8_t destination, std::uint8_t source) {
  const std::uint32_t pf = (pgn >> 8) & 0xFF;
  const std::uint32_t group = pf < 240 ? ((pgn & 0x3FF00) | destination) : (pgn & 0x3FFFF);
  return (static_cast<std::uint32_t>(priority & 7) << 26) | (group << 8) | source;
}

}  // namespace buslogs
