// Replay logs: candump CAN lines and j1708 lines, mixed, as the replay device reads them. A j1708
// line taken as a message must hold a MID and at most 63 bytes with its checksum, and written back
// must be read as the same message; the log's frames must come out in time order from time 0,
// each J1708 frame naming a message of the log that has its length.
//
// Input: the interface filter (empty: none) on the first line, then the log.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "replay/j1708_line.h"
#include "replay/replay_log.h"

namespace {

std::string LineOf(const vadapter::J1708Line& m) {
  char head[64];
  std::snprintf(head, sizeof head, "(%" PRIu64 ".%06" PRIu64 ") ", m.timeUs / 1'000'000,
                m.timeUs % 1'000'000);
  std::string line = head + m.iface;
  for (std::uint8_t b : m.bytes) {
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02X", b);
    line += byte;
  }
  char checksum[4];
  std::snprintf(checksum, sizeof checksum, " %02X", vadapter::J1708Checksum(m.bytes));
  return line + checksum;
}

void CheckJ1708Line(std::string_view line) {
  vadapter::J1708Line m;
  if (vadapter::ParseJ1708Line(line, m) != vadapter::J1708LineResult::Ok) return;
  FUZZ_EXPECT(!m.bytes.empty() && m.bytes.size() < vadapter::kMaxJ1708LineBytes);
  FUZZ_EXPECT(m.iface.rfind("j1708", 0) == 0 && m.iface.size() <= 16);
  vadapter::J1708Line again;
  FUZZ_EXPECT(vadapter::ParseJ1708Line(LineOf(m), again) == vadapter::J1708LineResult::Ok);
  FUZZ_EXPECT(again.timeUs == m.timeUs && again.iface == m.iface && again.bytes == m.bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  vadapter::ReplayLog log{std::string(input.substr(0, newline))};
  if (newline != std::string_view::npos) {
    for (std::string_view line : fuzz::Split(input.substr(newline + 1), "\n")) {
      CheckJ1708Line(line);
      log.AddLine(line);
    }
  }
  const auto frames = log.TakeFrames();
  const auto& messages = log.J1708Messages();
  std::uint64_t last = 0;
  for (const vadapter::LoggedFrame& f : frames) {
    FUZZ_EXPECT(f.timeUs >= last);
    last = f.timeUs;
    if (f.protocol == vadapter::Protocol::J1708) {
      FUZZ_EXPECT(f.id < messages.size());
      FUZZ_EXPECT(f.length == messages[f.id].size());
    } else {
      FUZZ_EXPECT(f.id <= 0x1FFFFFFF && f.length <= 8);
    }
  }
  if (!frames.empty()) FUZZ_EXPECT(frames.front().timeUs == 0);
  return 0;
}
