#include "buslogs/candump.h"

#include <cctype>

namespace buslogs {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::size_t kMicrosecondDigits = 6;

bool Refuse(std::string_view* whyNot, std::string_view reason) {
  if (whyNot != nullptr) *whyNot = reason;
  return false;
}

}  // namespace

bool ParseLogTime(std::string_view text, std::uint64_t& us) {
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 12) return false;
  std::uint64_t seconds = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    seconds = seconds * 10 + static_cast<std::uint64_t>(c - '0');
  }
  std::uint64_t micros = 0;
  for (std::size_t i = 0; i < fraction.size(); ++i) {
    const char c = fraction[i];
    if (c < '0' || c > '9') return false;
    if (i < kMicrosecondDigits) micros = micros * 10 + static_cast<std::uint64_t>(c - '0');
  }
  for (std::size_t i = fraction.size(); i < kMicrosecondDigits; ++i) micros *= 10;
  us = seconds * 1'000'000 + micros;
  return true;
}

bool ParseCandumpLine(std::string_view line, CanFrame& frame, std::string_view* whyNot) {
  if (line.size() > kMaxCandumpLine) return Refuse(whyNot, "longer than 256 characters");
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
  const std::size_t close = line.find(')');
  if (line.size() < 2 || line.front() != '(' || close == std::string_view::npos) {
    return Refuse(whyNot, "not a candump line");
  }
  CanFrame f;
  if (!ParseLogTime(line.substr(1, close - 1), f.timeUs)) {
    return Refuse(whyNot, "the time stamp is no number of seconds");
  }

  std::string_view rest = line.substr(close + 1);
  if (rest.empty() || rest.front() != ' ') return Refuse(whyNot, "no blank after the time stamp");
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const std::size_t space = rest.find(' ');
  if (space == std::string_view::npos || space == 0 || space > 16) {
    return Refuse(whyNot, "no interface name of 1 to 16 characters followed by a frame");
  }
  f.iface = std::string(rest.substr(0, space));
  rest = rest.substr(space);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);

  const std::size_t hash = rest.find('#');
  if (hash == std::string_view::npos) return Refuse(whyNot, "no IDENTIFIER#DATA frame");
  if (hash == 3) return Refuse(whyNot, "an 11-bit identifier (J1939 frames have 29-bit ones)");
  if (hash != 8) return Refuse(whyNot, "an identifier of neither 3 nor 8 hex digits");
  for (std::size_t i = 0; i < 8; ++i) {
    const int v = HexValue(rest[i]);
    if (v < 0) return Refuse(whyNot, "an identifier that is no hex number");
    f.id = (f.id << 4) | static_cast<std::uint32_t>(v);
  }
  if (f.id > 0x1FFFFFFF) return Refuse(whyNot, "an identifier beyond 29 bits");
  const std::string_view hex = rest.substr(hash + 1);
  if (!hex.empty() && (hex.front() == 'R' || hex.front() == 'r')) return Refuse(whyNot, "a remote frame");
  if (!hex.empty() && hex.front() == '#') return Refuse(whyNot, "a CAN FD frame");
  if (hex.size() > 16) return Refuse(whyNot, "more than 8 data bytes");
  if (hex.size() % 2 != 0) return Refuse(whyNot, "data of an odd number of hex digits");
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexValue(hex[i]);
    const int lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return Refuse(whyNot, "data that is not hex");
    f.data[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  f.length = static_cast<std::uint8_t>(hex.size() / 2);
  frame = std::move(f);
  return true;
}

}  // namespace buslogs
