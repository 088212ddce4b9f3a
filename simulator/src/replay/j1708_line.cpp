/*
 * Parses candump-style j1708 lines, "(SECONDS.FRACTION) j1708NAME HH HH ... CS", into a time,
 * interface name and message bytes, verifying the final checksum byte. The result separates lines
 * that are not j1708 at all (NotJ1708) from j1708 lines that are damaged (Bad).
 */
#include "replay/j1708_line.h"

#include <cctype>

#include "replay/candump.h"

namespace vadapter {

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
  // The checksum makes all bytes including it sum to zero modulo 256: bytes 0x80 0x54 sum to 0xD4,
  // giving 0x100-0xD4 = 0x2C; a sum ending in 0x00 gives 0x100, which the cast turns into 0.
  return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

J1708LineResult ParseJ1708Line(std::string_view line, J1708Line& message) {
  if (line.size() > kMaxCandumpLine) {
    // Too long for any log line; a j1708 one is damaged, anything else is not ours.
    return line.find(") j1708") != std::string_view::npos ? J1708LineResult::Bad : J1708LineResult::NotJ1708;
  }
  line = Trimmed(line);
  if (line.size() < 2 || line.front() != '(') return J1708LineResult::NotJ1708;
  const std::size_t close = line.find(')');
  if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != ' ')
    return J1708LineResult::NotJ1708;
  std::string_view rest = line.substr(close + 2);
  const std::size_t space = rest.find(' ');
  const std::string_view iface = rest.substr(0, space);
  // Only an interface starting with "j1708" marks the line as ours; from here on every failure is
  // Bad rather than NotJ1708.
  if (iface.substr(0, 5) != "j1708") return J1708LineResult::NotJ1708;
  if (iface.size() > 16 || space == std::string_view::npos) return J1708LineResult::Bad;

  J1708Line m;
  if (!ParseLogTime(line.substr(1, close - 1), m.timeUs)) return J1708LineResult::Bad;
  m.iface = std::string(iface);
  rest.remove_prefix(space + 1);
  // "HH HH HH": every byte two digits, one space between bytes, none at either end.
  if (rest.size() % 3 != 2) return J1708LineResult::Bad;
  for (std::size_t i = 0; i < rest.size(); i += 3) {
    if (i > 0 && rest[i - 1] != ' ') return J1708LineResult::Bad;
    const int hi = HexDigit(rest[i]);
    const int lo = HexDigit(rest[i + 1]);
    if (hi < 0 || lo < 0) return J1708LineResult::Bad;
    m.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  // At least a MID and the checksum byte.
  if (m.bytes.size() < 2 || m.bytes.size() > kMaxJ1708LineBytes) return J1708LineResult::Bad;
  const std::uint8_t checksum = m.bytes.back();
  m.bytes.pop_back();
  if (J1708Checksum(m.bytes) != checksum) return J1708LineResult::Bad;
  message = std::move(m);
  return J1708LineResult::Ok;
}

}  // namespace vadapter
