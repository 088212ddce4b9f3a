#pragma once
// Lines of a candump log ("candump -l" format): "(1622547830.084000) can0 18FEEE00#7E57202EFFFFFFFF".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vadapter {

struct CanFrame {
  std::uint64_t timeUs = 0;  // as logged, in microseconds
  std::string iface;
  std::uint32_t id = 0;  // 29-bit identifier
  std::uint8_t length = 0;
  std::array<std::uint8_t, 8> data{};
};

inline constexpr std::size_t kMaxCandumpLine = 256;

// The "(SECONDS.FRACTION)" time of a log line without its brackets, in microseconds.
bool ParseLogTime(std::string_view text, std::uint64_t& us);

// Reads one line. Only classic data frames with an extended (8 hex digit) identifier are frames
// of a J1939 bus; anything else (standard identifiers, remote or CAN FD frames, malformed text,
// over-long lines) returns false and is skipped by the caller.
bool ParseCandumpLine(std::string_view line, CanFrame& frame);

}  // namespace vadapter
