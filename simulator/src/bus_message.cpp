#include "bus_message.h"

namespace vadapter {

BusMessage MakeJ1939(std::uint64_t timeUs, std::uint32_t pgn, std::uint8_t priority, std::uint8_t source,
                     std::uint8_t destination, const std::vector<std::uint8_t>& data) {
  BusMessage m;
  m.protocol = Protocol::J1939;
  m.timeUs = timeUs;
  const bool pdu2 = ((pgn >> 8) & 0xFF) >= 240;
  if (!pdu2) pgn &= 0x3FF00;
  m.body.reserve(kJ1939HeaderSize + data.size());
  m.body.push_back(static_cast<std::uint8_t>(pgn));
  m.body.push_back(static_cast<std::uint8_t>(pgn >> 8));
  m.body.push_back(static_cast<std::uint8_t>(pgn >> 16));
  // A single frame of a PDU2 group has no destination; a long message travels either as a
  // broadcast (BAM, bit 7 of how/priority) or point to point to its destination (RTS/CTS).
  const bool multiPacket = data.size() > 8;
  if (pdu2 && !multiPacket) destination = 0xFF;
  const bool bam = multiPacket && destination == 0xFF;
  m.body.push_back(static_cast<std::uint8_t>((priority & 7) | (bam ? 0x80 : 0)));
  m.body.push_back(source);
  m.body.push_back(destination);
  m.body.insert(m.body.end(), data.begin(), data.end());
  return m;
}

std::uint32_t J1939Pgn(const BusMessage& m) {
  return m.body[0] | (static_cast<std::uint32_t>(m.body[1]) << 8) |
         (static_cast<std::uint32_t>(m.body[2]) << 16);
}

}  // namespace vadapter
