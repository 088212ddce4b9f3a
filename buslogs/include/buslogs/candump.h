#pragma once
// Lines of a candump log ("candump -l" format): "(1622547830.084000) can0 18FEEE00#7E57202EFFFFFFFF".
#include <cstdint>
#include <string_view>

#include "buslogs/frame.h"

namespace buslogs {

inline constexpr std::size_t kMaxCandumpLine = 256;

// The "(SECONDS.FRACTION)" time of a log line without its brackets, in microseconds. The fraction
// may have any number of digits (loggers write 6, some 9 or more); digits past the sixth are
// below a microsecond and are dropped.
bool ParseLogTime(std::string_view text, std::uint64_t& us);

// Reads one line into a Can frame. Only classic data frames with an extended (8 hex digit)
// identifier are frames of a J1939 bus; anything else (standard identifiers, remote or CAN FD
// frames, malformed text, over-long lines) returns false, with the reason in `whyNot` when given
// ("an 11-bit identifier (J1939 frames have 29-bit ones)"), for the caller to count and report.
bool ParseCandumpLine(std::string_view line, LogFrame& frame, std::string_view* whyNot = nullptr);

}  // namespace buslogs
