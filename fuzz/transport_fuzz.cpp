// The J1939 transport reassembler on arbitrary frame sequences. A message it completes must have
// exactly the size that its latest announcement (BAM or RTS) gave, from 9 to 1785 bytes, and
// the announced PGN.
//
// Input: frames of 13 bytes: which PGN (0 TP.CM, 1 TP.DT, else another), priority, source,
// destination, the data length (low 4 bits, at most 8), then 8 data bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>

#include "buslogs/transport_reassembler.h"
#include "fuzz_support.h"

namespace {

struct Announcement {
  std::size_t size = 0;
  std::uint32_t pgn = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFrame = 13;
  buslogs::TransportReassembler reassembler;
  std::map<std::uint16_t, Announcement> announced;  // source << 8 | destination
  for (std::size_t at = 0; at + kFrame <= size; at += kFrame) {
    const std::uint8_t* f = data + at;
    const std::uint32_t pgn = f[0] == 0 ? buslogs::kPgnTpCm : f[0] == 1 ? buslogs::kPgnTpDt : 61444;
    const std::uint8_t source = f[2];
    const std::uint8_t destination = f[3];
    const std::size_t length = (f[4] & 0x0F) > 8 ? 8 : (f[4] & 0x0F);
    const std::span<const std::uint8_t> bytes(f + 5, length);
    if (pgn == buslogs::kPgnTpCm && length == 8 && (bytes[0] == 16 || bytes[0] == 32)) {
      const std::uint8_t to = bytes[0] == 32 ? 0xFF : destination;
      announced[static_cast<std::uint16_t>(source << 8 | to)] = {
          static_cast<std::size_t>(bytes[1] | bytes[2] << 8),
          bytes[5] | static_cast<std::uint32_t>(bytes[6]) << 8 |
              static_cast<std::uint32_t>(bytes[7] & 3) << 16};
    }
    const auto done = reassembler.Feed(pgn, f[1], source, destination, bytes);
    if (!done) continue;
    FUZZ_EXPECT(pgn == buslogs::kPgnTpDt);
    FUZZ_EXPECT(done->source == source && done->destination == destination);
    const auto it = announced.find(static_cast<std::uint16_t>(source << 8 | destination));
    FUZZ_EXPECT(it != announced.end());
    FUZZ_EXPECT(done->data.size() == it->second.size);
    FUZZ_EXPECT(done->data.size() >= 9 && done->data.size() <= 1785);
    FUZZ_EXPECT(done->pgn == it->second.pgn);
  }
  return 0;
}
