#include "bus_message.h"

#include "buslogs/j1939_id.h"

namespace vadapter {

BusMessage MakeJ1939(std::uint64_t timeUs, std::uint32_t pgn, std::uint8_t priority, std::uint8_t source,
                     std::uint8_t destination, const std::vector<std::uint8_t>& data) {
  BusMessage m;
  m.protocol = Protocol::J1939;
  m.timeUs = timeUs;
  // A single frame of a PDU2 group has no destination; a long message travels either as a
  // broadcast (BAM, bit 7 of how/priority) or point to point to its destination (RTS/CTS).
  m.body.resize(kJ1939HeaderSize);
  buslogs::PutJ1939ReadHeader(m.body.data(), pgn, priority, source, destination, data.size());
  m.body.insert(m.body.end(), data.begin(), data.end());
  return m;
}

std::uint32_t J1939Pgn(const BusMessage& m) {
  return m.body[0] | (static_cast<std::uint32_t>(m.body[1]) << 8) |
         (static_cast<std::uint32_t>(m.body[2]) << 16);
}

}  // namespace vadapter
