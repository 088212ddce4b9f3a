// Replay logs: candump CAN lines and j1708 lines, mixed, as the replay device reads them. A j1708
// line taken as a message must hold a MID and at most 63 bytes with its checksum, and written back
// must be read as the same message; the log's frames must come out in time order from time 0,
// each J1708 frame naming a message of the log that has its length; every line that is not blank
// is played or counted as skipped (without an interface filter), with the first one named.
//
// Input: the interface filter (empty: none) on the first line, then the log.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "buslogs/j1708_line.h"
#include "buslogs/log_reader.h"
#include "fuzz_support.h"
#include "replay/replay_log.h"

namespace {

std::string LineOf(const buslogs::LogFrame& m) {
  char head[64];
  std::snprintf(head, sizeof head, "(%" PRIu64 ".%06" PRIu64 ") ", m.timeUs / 1'000'000,
                m.timeUs % 1'000'000);
  std::string line = head + m.iface;
  for (std::uint8_t b : m.Bytes()) {
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02X", b);
    line += byte;
  }
  char checksum[4];
  std::snprintf(checksum, sizeof checksum, " %02X", buslogs::J1708Checksum(m.Bytes()));
  return line + checksum;
}

void CheckJ1708Line(std::string_view line) {
  buslogs::LogFrame m;
  if (buslogs::ParseJ1708Line(line, m) != buslogs::J1708LineResult::Ok) return;
  FUZZ_EXPECT(m.length >= 1 && m.length < buslogs::kMaxJ1708LineBytes);
  FUZZ_EXPECT(m.iface.rfind("j1708", 0) == 0 && m.iface.size() <= 16);
  buslogs::LogFrame again;
  FUZZ_EXPECT(buslogs::ParseJ1708Line(LineOf(m), again) == buslogs::J1708LineResult::Ok);
  FUZZ_EXPECT(again.timeUs == m.timeUs && again.iface == m.iface && again.length == m.length);
  for (std::size_t i = 0; i < m.length; ++i) FUZZ_EXPECT(again.data[i] == m.data[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string iface(input.substr(0, newline));
  const std::string_view text =
      newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);
  std::size_t lines = 0;
  for (std::string_view line : fuzz::Split(text, "\n")) {
    CheckJ1708Line(line);
    if (line.find_first_not_of(" \t\r\n\v\f") != std::string_view::npos) ++lines;
  }
  buslogs::LogReader reader;
  reader.OpenText(text, "fuzz.log", buslogs::FindLogFormat("candump"));
  vadapter::ReplayLog log{iface};
  buslogs::LogFrame frame;
  std::size_t played = 0;
  while (reader.Next(frame)) {
    FUZZ_EXPECT(log.Add(frame));
    ++played;
  }
  const buslogs::SkippedLines& skipped = reader.Skipped();
  FUZZ_EXPECT(played + skipped.count == lines);
  FUZZ_EXPECT((skipped.count > 0) == !skipped.First().empty());
  const auto frames = log.TakeFrames();
  FUZZ_EXPECT(iface.empty() ? frames.size() == played : frames.size() <= played);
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
