#pragma once
// The record every log reader produces, whatever the file's format: one CAN frame of a J1939 bus
// or one J1708 message, with the time the log gives it.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace buslogs {

enum class FrameKind : std::uint8_t { Can, J1708 };

// The longest J1708 message a log line may hold, MID and checksum included (a stationary vehicle
// may send longer messages than the 21 bytes of a moving one).
inline constexpr std::size_t kMaxJ1708LineBytes = 64;

struct LogFrame {
  std::uint64_t timeUs = 0;  // as the log counts it: candump since 1970, ASC and TRC since its start
  FrameKind kind = FrameKind::Can;
  std::string iface;        // the candump interface ("can0", "j1708"), the ASC channel or the TRC bus ("1")
  std::uint32_t id = 0;     // Can: the 29-bit identifier
  std::uint8_t length = 0;  // Can: 0 to 8 data bytes; J1708: MID and data bytes (no checksum)
  std::array<std::uint8_t, kMaxJ1708LineBytes> data{};

  std::span<const std::uint8_t> Bytes() const { return {data.data(), length}; }
};

}  // namespace buslogs
