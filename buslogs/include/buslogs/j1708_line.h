#pragma once
// J1708 lines of a replay log, one message per line beside (or instead of) candump CAN lines:
//   "(1622547830.084000) j1708 80 54 64 BE 0D 58"
// time in seconds, an interface whose name starts with "j1708", then MID, data and checksum as
// two-digit hex bytes separated by single spaces. The checksum makes the sum of every byte of the
// line, itself included, a multiple of 256 (the J1708 rule).
#include <cstdint>
#include <span>
#include <string_view>

#include "buslogs/frame.h"

namespace buslogs {

enum class J1708LineResult {
  NotJ1708,  // another kind of line (a CAN line, a comment): not this parser's
  Bad,       // a j1708 line that is damaged: bad hex, spacing, too short or long, wrong checksum
  Ok,
};

// Reads one line into a J1708 frame: MID and data, without the checksum. `whyNot`, when given,
// receives the reason a j1708 line is Bad ("a wrong checksum ...").
J1708LineResult ParseJ1708Line(std::string_view line, LogFrame& message, std::string_view* whyNot = nullptr);

// The J1708 checksum of MID and data: the two's complement of their sum.
std::uint8_t J1708Checksum(std::span<const std::uint8_t> bytes);

}  // namespace buslogs
