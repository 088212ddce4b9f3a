// The log readers of every format (candump with j1708 lines, Vector ASC, PEAK TRC), as kvdiag
// --replay and the replay device read them. A frame read must be a J1939 CAN frame (29-bit
// identifier, at most 8 bytes) or a J1708 message of a candump log; written back as a line of
// each format it must be read as the same frame; a skipped line must be counted with its place
// and reason.
//
// Input: one byte choosing the reader (0 the one the content tells, 1 candump, 2 ASC, 3 TRC,
// others as 0), then the log.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "buslogs/log_reader.h"
#include "fuzz_support.h"

namespace {

std::string CandumpLine(const buslogs::LogFrame& f) {
  char head[80];
  std::snprintf(head, sizeof head, "(%" PRIu64 ".%06" PRIu64 ") can0 %08" PRIX32 "#", f.timeUs / 1'000'000,
                f.timeUs % 1'000'000, f.id);
  std::string line = head;
  for (std::uint8_t b : f.Bytes()) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", b);
    line += byte;
  }
  return line + "\n";
}

std::string AscLine(const buslogs::LogFrame& f) {
  char head[96];
  std::snprintf(head, sizeof head,
                "base hex  timestamps absolute\n %" PRIu64 ".%06" PRIu64 " 1  %" PRIX32 "x  Rx   d %u",
                f.timeUs / 1'000'000, f.timeUs % 1'000'000, f.id, static_cast<unsigned>(f.length));
  std::string line = head;
  for (std::uint8_t b : f.Bytes()) {
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02X", b);
    line += byte;
  }
  return line + "  Length = 0 BitCount = 0\n";
}

std::string TrcLine(const buslogs::LogFrame& f) {
  char head[128];
  std::snprintf(head, sizeof head,
                ";$FILEVERSION=2.1\n;$COLUMNS=N,O,T,B,I,d,R,L,D\n 1 %" PRIu64 ".%03" PRIu64 " DT 1 %08" PRIX32
                " Rx - %u  ",
                f.timeUs / 1000, f.timeUs % 1000, f.id, static_cast<unsigned>(f.length));
  std::string line = head;
  for (std::uint8_t b : f.Bytes()) {
    char byte[4];
    std::snprintf(byte, sizeof byte, " %02X", b);
    line += byte;
  }
  return line + "\n";
}

void CheckWrittenBack(const buslogs::LogFrame& frame, const std::string& text, std::string_view format) {
  buslogs::LogReader reader;
  reader.OpenText(text, "again", buslogs::FindLogFormat(format));
  buslogs::LogFrame again;
  FUZZ_EXPECT(reader.Next(again));
  FUZZ_EXPECT(again.kind == buslogs::FrameKind::Can && again.timeUs == frame.timeUs && again.id == frame.id);
  FUZZ_EXPECT(again.length == frame.length && again.Bytes().size() == frame.Bytes().size());
  for (std::size_t i = 0; i < frame.length; ++i) FUZZ_EXPECT(again.data[i] == frame.data[i]);
  FUZZ_EXPECT(!reader.Next(again) && reader.Skipped().count == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr const char* kForced[] = {nullptr, "candump", "asc", "trc"};
  const char* forced = data[0] < 4 ? kForced[data[0]] : nullptr;
  const std::string log(reinterpret_cast<const char*>(data + 1), size - 1);
  buslogs::LogReader reader;
  reader.OpenText(log, "fuzz.log", forced == nullptr ? nullptr : buslogs::FindLogFormat(forced));
  std::size_t lines = 0;
  for (char c : log) lines += c == '\n' ? 1 : 0;
  ++lines;
  buslogs::LogFrame frame;
  while (reader.Next(frame)) {
    if (frame.kind == buslogs::FrameKind::J1708) {
      FUZZ_EXPECT(reader.Format().name == "candump");
      FUZZ_EXPECT(frame.length >= 1 && frame.length < buslogs::kMaxJ1708LineBytes);
      continue;
    }
    FUZZ_EXPECT(frame.id <= 0x1FFFFFFF && frame.length <= 8 && !frame.iface.empty());
    // Times that every format can write again (ASC and candump: 11 digits of seconds, TRC: of
    // milliseconds).
    if (frame.timeUs < 100'000'000'000'000ull) {
      CheckWrittenBack(frame, CandumpLine(frame), "candump");
      CheckWrittenBack(frame, AscLine(frame), "asc");
    }
    if (frame.timeUs < 100'000'000'000'000ull / 1000) CheckWrittenBack(frame, TrcLine(frame), "trc");
  }
  const buslogs::SkippedLines& skipped = reader.Skipped();
  FUZZ_EXPECT(skipped.count <= lines);
  FUZZ_EXPECT((skipped.count > 0) == !skipped.firstReason.empty());
  FUZZ_EXPECT(skipped.count == 0 || (skipped.firstLine >= 1 && skipped.firstLine <= lines));
  return 0;
}
