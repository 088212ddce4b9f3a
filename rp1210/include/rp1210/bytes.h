#pragma once
// Readers for the byte layouts of RP1210 messages.
#include <cstdint>

namespace rp1210 {

inline std::uint16_t ReadU16LE(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// A J1939 PGN: byte 0 + 256 x byte 1 + 65536 x byte 2.
inline std::uint32_t ReadU24LE(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16);
}
inline std::uint32_t ReadU32LE(const unsigned char* p) {
  return ReadU24LE(p) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The RP1210 time stamp, most significant byte first. `allOnes` (optional) tells whether all
// four bytes are 0xFF.
inline std::uint32_t ReadU32BE(const unsigned char* p, bool* allOnes = nullptr) {
  if (allOnes != nullptr) *allOnes = p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF && p[3] == 0xFF;
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

}  // namespace rp1210
