#include "buslogs/candump.h"

#include "text.h"

namespace buslogs {

namespace {

bool Refuse(std::string_view* whyNot, std::string_view reason) {
  if (whyNot != nullptr) *whyNot = reason;
  return false;
}

}  // namespace

bool ParseLogTime(std::string_view text, std::uint64_t& us) {
  return text::ParseDecimalTime(text, 6, us);
}

bool ParseCandumpLine(std::string_view line, LogFrame& frame, std::string_view* whyNot) {
  if (line.size() > kMaxCandumpLine) return Refuse(whyNot, "longer than 256 characters");
  line = text::Trimmed(line);
  const std::size_t close = line.find(')');
  if (line.size() < 2 || line.front() != '(' || close == std::string_view::npos) {
    return Refuse(whyNot, "not a candump line");
  }
  std::uint64_t timeUs = 0;
  if (!ParseLogTime(line.substr(1, close - 1), timeUs)) {
    return Refuse(whyNot, "the time stamp is no number of seconds");
  }

  std::string_view rest = line.substr(close + 1);
  if (rest.empty() || rest.front() != ' ') return Refuse(whyNot, "no blank after the time stamp");
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos || space == 0 || space > 16) {
    return Refuse(whyNot, "no interface name of 1 to 16 characters followed by a frame");
  }
  const std::string_view iface = rest.substr(0, space);
  rest = rest.substr(space);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);

  const std::size_t hash = rest.find('#');
  if (hash == std::string_view::npos) return Refuse(whyNot, "no IDENTIFIER#DATA frame");
  if (hash == 3) return Refuse(whyNot, "an 11-bit identifier (J1939 frames have 29-bit ones)");
  if (hash != 8) return Refuse(whyNot, "an identifier of neither 3 nor 8 hex digits");
  std::uint32_t id = 0;
  if (!text::ParseUnsigned(rest.substr(0, 8), 16, 8, id)) {
    return Refuse(whyNot, "an identifier that is no hex number");
  }
  if (id > 0x1FFFFFFF) return Refuse(whyNot, "an identifier beyond 29 bits");
  const std::string_view hex = rest.substr(hash + 1);
  if (!hex.empty() && (hex.front() == 'R' || hex.front() == 'r')) return Refuse(whyNot, "a remote frame");
  if (!hex.empty() && hex.front() == '#') return Refuse(whyNot, "a CAN FD frame");
  if (hex.size() > 16) return Refuse(whyNot, "more than 8 data bytes");
  if (hex.size() % 2 != 0) return Refuse(whyNot, "data of an odd number of hex digits");
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = text::HexDigit(hex[i]);
    const int lo = text::HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return Refuse(whyNot, "data that is not hex");
    frame.data[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  frame.timeUs = timeUs;
  frame.kind = FrameKind::Can;
  frame.iface.assign(iface);
  frame.id = id;
  frame.length = static_cast<std::uint8_t>(hex.size() / 2);
  return true;
}

}  // namespace buslogs
