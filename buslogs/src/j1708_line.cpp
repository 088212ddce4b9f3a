#include "buslogs/j1708_line.h"

#include <cctype>

#include "buslogs/candump.h"

namespace buslogs {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
  return line;
}

}  // namespace

std::uint8_t J1708Checksum(const std::vector<std::uint8_t>& bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

J1708LineResult ParseJ1708Line(std::string_view line, J1708Line& message, std::string_view* whyNot) {
  const auto bad = [whyNot](std::string_view reason) {
    if (whyNot != nullptr) *whyNot = reason;
    return J1708LineResult::Bad;
  };
  if (line.size() > kMaxCandumpLine) {
    // Too long for any log line; a j1708 one is damaged, anything else is not ours.
    return line.find(") j1708") != std::string_view::npos ? bad("longer than 256 characters")
                                                          : J1708LineResult::NotJ1708;
  }
  line = Trimmed(line);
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

  J1708Line m;
  if (!ParseLogTime(line.substr(1, close - 1), m.timeUs))
    return bad("the time stamp is no number of seconds");
  m.iface = std::string(iface);
  rest.remove_prefix(space + 1);
  // "HH HH HH": every byte two digits, one space between bytes, none at either end.
  constexpr std::string_view kNotBytes = "bytes that are not two hex digits each, one blank apart";
  if (rest.size() % 3 != 2) return bad(kNotBytes);
  for (std::size_t i = 0; i < rest.size(); i += 3) {
    if (i > 0 && rest[i - 1] != ' ') return bad(kNotBytes);
    const int hi = HexDigit(rest[i]);
    const int lo = HexDigit(rest[i + 1]);
    if (hi < 0 || lo < 0) return bad(kNotBytes);
    m.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  if (m.bytes.size() < 2) return bad("no MID and checksum");
  if (m.bytes.size() > kMaxJ1708LineBytes) return bad("more than 64 bytes");
  const std::uint8_t checksum = m.bytes.back();
  m.bytes.pop_back();
  if (J1708Checksum(m.bytes) != checksum)
    return bad("a wrong checksum (the bytes do not add up to a multiple of 256)");
  message = std::move(m);
  return J1708LineResult::Ok;
}

}  // namespace buslogs
