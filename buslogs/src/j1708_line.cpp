#include "buslogs/j1708_line.h"

#include "buslogs/candump.h"
#include "text.h"

namespace buslogs {

std::uint8_t J1708Checksum(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

J1708LineResult ParseJ1708Line(std::string_view line, LogFrame& message, std::string_view* whyNot) {
  const auto bad = [whyNot](std::string_view reason) {
    if (whyNot != nullptr) *whyNot = reason;
    return J1708LineResult::Bad;
  };
  if (line.size() > kMaxCandumpLine) {
    // Too long for any log line; a j1708 one is damaged, anything else is not ours.
    return line.find(") j1708") != std::string_view::npos ? bad("longer than 256 characters")
                                                          : J1708LineResult::NotJ1708;
  }
  line = text::Trimmed(line);
  if (line.size() < 2 || line.front() != '(') return J1708LineResult::NotJ1708;
  const std::size_t close = line.find(')');
  if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != ' ')
    return J1708LineResult::NotJ1708;
  std::string_view rest = line.substr(close + 2);
  const std::size_t space = rest.find(' ');
  const std::string_view iface = rest.substr(0, space);
  if (iface.substr(0, 5) != "j1708") return J1708LineResult::NotJ1708;
  if (iface.size() > 16) return bad("an interface name longer than 16 characters");
  if (space == std::string_view::npos) return bad("no bytes after the interface");

  std::uint64_t timeUs = 0;
  if (!ParseLogTime(line.substr(1, close - 1), timeUs)) return bad("the time stamp is no number of seconds");
  rest.remove_prefix(space + 1);
  // "HH HH HH": every byte two digits, one space between bytes, none at either end.
  constexpr std::string_view kNotBytes = "bytes that are not two hex digits each, one blank apart";
  if (rest.size() % 3 != 2) return bad(kNotBytes);
  const std::size_t count = (rest.size() + 1) / 3;
  if (count < 2) return bad("no MID and checksum");
  if (count > kMaxJ1708LineBytes) return bad("more than 64 bytes");
  std::array<std::uint8_t, kMaxJ1708LineBytes> bytes{};
  for (std::size_t i = 0, n = 0; i < rest.size(); i += 3, ++n) {
    if (i > 0 && rest[i - 1] != ' ') return bad(kNotBytes);
    const int hi = text::HexDigit(rest[i]);
    const int lo = text::HexDigit(rest[i + 1]);
    if (hi < 0 || lo < 0) return bad(kNotBytes);
    bytes[n] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  const std::span<const std::uint8_t> body(bytes.data(), count - 1);
  if (J1708Checksum(body) != bytes[count - 1]) {
    return bad("a wrong checksum (the bytes do not add up to a multiple of 256)");
  }
  message.timeUs = timeUs;
  message.kind = FrameKind::J1708;
  message.iface.assign(iface);
  message.id = 0;
  message.length = static_cast<std::uint8_t>(count - 1);
  message.data = bytes;
  return J1708LineResult::Ok;
}

}  // namespace buslogs
