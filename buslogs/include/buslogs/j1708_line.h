#pragma once
// J1708 lines of a replay log, one message per line beside candump CAN lines:
//   "(1622547830.084000) j1708 80 54 64 BE 0D 58"
// time in seconds, an interface whose name starts with "j1708", then MID, data and checksum as
// two-digit hex bytes separated by single spaces. The checksum makes the sum of every byte of the
// line, itself included, a multiple of 256 (the J1708 rule).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace buslogs {

struct J1708Line {
  std::uint64_t timeUs = 0;
  std::string iface;
  std::vector<std::uint8_t> bytes;  // MID and data, without the checksum
};

// The longest J1708 message a line may hold, MID and checksum included (a stationary vehicle may
// send longer messages than the 21 bytes of a moving one).
inline constexpr std::size_t kMaxJ1708LineBytes = 64;

enum class J1708LineResult {
  NotJ1708,  // another kind of line (a CAN line, a comment): not this parser's
  Bad,       // a j1708 line that is damaged: bad hex, spacing, too short or long, wrong checksum
  Ok,
};

// `whyNot`, when given, receives the reason a j1708 line is Bad ("a wrong checksum ...").
J1708LineResult ParseJ1708Line(std::string_view line, J1708Line& message, std::string_view* whyNot = nullptr);

// The J1708 checksum of MID and data: the two's complement of their sum.
std::uint8_t J1708Checksum(const std::vector<std::uint8_t>& bytes);

}  // namespace buslogs
