/*
 * Renders one list of CAN frames as two text logs. AscLog writes a fixed header, one Rx data line
 * per frame and an end marker. TrcLog writes a fixed version 2.1 header and numbered lines. Both
 * subtract the first frame's time from every frame's time. Both call ChannelOf with a seen list
 * local to the call, so the two outputs number the interfaces alike.
 */
#pragma once
// The same frames written as a Vector ASC log and as a PEAK TRC trace (version 2.1), for the
// tests and benchmarks that compare the readers of the formats. Times count from the first frame;
// interfaces become channels (buses) 1, 2, ... in the order they first appear.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "buslogs/frame.h"

namespace testsupport {

// The search is linear, and an interface not seen before is appended and gets the next 1-based
// number. Example: can0, can1, can0 give channels 1, 2, 1.
inline std::string ChannelOf(const std::string& iface, std::vector<std::string>& seen) {
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] == iface) return std::to_string(i + 1);
  }
  seen.push_back(iface);
  return std::to_string(seen.size());
}

inline std::string AscLog(const std::vector<buslogs::LogFrame>& frames) {
  std::string out =
      "date Tue Jun 1 11:43:50.084 am 2021\nbase hex  timestamps absolute\ninternal events logged\n"
      "// version 12.0.0\nBegin Triggerblock Tue Jun 1 11:43:50.084 am 2021\n   0.000000 Start of "
      "measurement\n";
  const std::uint64_t start = frames.empty() ? 0 : frames.front().timeUs;
  std::vector<std::string> seen;
  for (const buslogs::LogFrame& f : frames) {
    // Seconds and microseconds are printed separately. Example: 1,234,567 µs after the first frame
    // prints as "   1.234567".
    const std::uint64_t t = f.timeUs - start;
    char line[160];
    // Every frame's id is written in hex followed by an x, and again in decimal with an x in the
    // tail added below.
    int n = std::snprintf(line, sizeof line, "%4" PRIu64 ".%06" PRIu64 " %s  %" PRIX32 "x       Rx   d %u",
                          t / 1'000'000, t % 1'000'000, ChannelOf(f.iface, seen).c_str(), f.id,
                          static_cast<unsigned>(f.length));
    for (std::uint8_t b : f.Bytes())
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " %02X", b);
    out.append(line, static_cast<std::size_t>(n));
    out += "  Length = 0 BitCount = 0 ID = " + std::to_string(f.id) + "x\n";
  }
  return out + "End TriggerBlock\n";
}

inline std::string TrcLog(const std::vector<buslogs::LogFrame>& frames) {
  std::string out =
      ";$FILEVERSION=2.1\n;$STARTTIME=44348.4887046296\n;$COLUMNS=N,O,T,B,I,d,R,L,D\n;\n"
      ";   Message   Time    Type    ID     Rx/Tx\n;   Number    Offset  |  Bus  [hex]  |  Reserved\n";
  const std::uint64_t start = frames.empty() ? 0 : frames.front().timeUs;
  std::uint64_t number = 0;
  std::vector<std::string> seen;
  for (const buslogs::LogFrame& f : frames) {
    // TRC offsets are milliseconds with three decimals. Example: 1,234,567 µs gives 1234.567.
    const std::uint64_t t = f.timeUs - start;
    char line[160];
    // Message numbers start at 1 through the pre-increment, and the id is written as eight hex
    // digits with leading zeros.
    int n = std::snprintf(line, sizeof line,
                          "%7" PRIu64 " %13" PRIu64 ".%03" PRIu64 " DT %s      %08" PRIX32 " Rx -  %u   ",
                          ++number, t / 1000, t % 1000, ChannelOf(f.iface, seen).c_str(), f.id,
                          static_cast<unsigned>(f.length));
    for (std::uint8_t b : f.Bytes())
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " %02X", b);
    out.append(line, static_cast<std::size_t>(n));
    out += '\n';
  }
  return out;
}

}  // namespace testsupport
