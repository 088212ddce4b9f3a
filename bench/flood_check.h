#pragma once
// Follows the load generator's sequence numbers through a recording file: every "Rx J1939" trace
// of the generator carries them in its first four data bytes (least significant first), counting
// 0, 1, 2, ... So a recording that kept every message holds an unbroken run of them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

struct FileCount {
  std::uint64_t traces = 0;   // "Rx J1939" headers
  std::uint64_t gaps = 0;     // sequence numbers skipped
  std::uint64_t repeats = 0;  // sequence numbers seen out of order or twice
  std::uint64_t first = 0;    // the first sequence number recorded
  std::uint64_t next = 0;     // the sequence number expected next

  // Every message from the first recorded to the last, once and in order.
  bool Unbroken() const { return gaps == 0 && repeats == 0 && traces == next - first; }
};

inline FileCount CountRecording(const std::string& path) {
  FileCount count;
  std::ifstream in(path);
  std::string line;
  bool expectData = false;
  while (std::getline(in, line)) {
    if (line.rfind("Rx J1939", 0) == 0) {
      ++count.traces;
      expectData = true;
      continue;
    }
    const std::size_t data = line.find("DATA-HEX");
    if (!expectData || data == std::string::npos) continue;
    expectData = false;
    unsigned bytes[4] = {};
    if (std::sscanf(line.c_str() + data, "DATA-HEX[%2x][%2x][%2x][%2x]", &bytes[0], &bytes[1], &bytes[2],
                    &bytes[3]) != 4)
      continue;
    const std::uint64_t seq = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint64_t{bytes[3]} << 24);
    if (count.traces == 1) count.first = count.next = seq;
    if (seq > count.next) count.gaps += seq - count.next;
    if (seq < count.next) ++count.repeats;
    count.next = std::max(count.next, seq + 1);
  }
  return count;
}

}  // namespace bench
