#pragma once
// Little helpers that put scaled values into message bytes, clamped to the field's valid range so
// a wild scenario value never wraps around into a different reading.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vadapter {

inline std::uint64_t Raw(double value, double scale, double offset, std::uint64_t max) {
  const double raw = std::round((value - offset) / scale);
  if (!(raw > 0)) return 0;
  return std::min<std::uint64_t>(static_cast<std::uint64_t>(std::min(raw, 1.8e19)), max);
}

inline void PutU8(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
  b[at] = static_cast<std::uint8_t>(v);
}
inline void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace vadapter
