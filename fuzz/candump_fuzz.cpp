// Lines of a candump log, as the replay device reads them. A line taken as a frame must hold a
// 29-bit identifier and at most 8 data bytes, and the frame written back as a line must be read
// as the same frame; a line refused must say why.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "buslogs/candump.h"
#include "fuzz_support.h"

namespace {

std::string LineOf(const buslogs::LogFrame& f) {
  char head[64];
  std::snprintf(head, sizeof head, "(%" PRIu64 ".%06" PRIu64 ") ", f.timeUs / 1'000'000,
                f.timeUs % 1'000'000);
  char id[16];
  std::snprintf(id, sizeof id, " %08" PRIX32 "#", f.id);
  std::string line = head + f.iface + id;
  for (std::size_t i = 0; i < f.length; ++i) {
    char byte[3];
    std::snprintf(byte, sizeof byte, "%02X", f.data[i]);
    line += byte;
  }
  return line;
}

void CheckLine(std::string_view line) {
  buslogs::LogFrame frame;
  std::string_view why;
  if (!buslogs::ParseCandumpLine(line, frame, &why)) {
    FUZZ_EXPECT(!why.empty());
    return;
  }
  FUZZ_EXPECT(frame.id <= 0x1FFFFFFF);
  FUZZ_EXPECT(frame.length <= 8);
  FUZZ_EXPECT(!frame.iface.empty() && frame.iface.size() <= 16);
  buslogs::LogFrame again;
  const std::string written = LineOf(frame);
  FUZZ_EXPECT(buslogs::ParseCandumpLine(written, again));
  FUZZ_EXPECT(again.timeUs == frame.timeUs && again.iface == frame.iface && again.id == frame.id);
  FUZZ_EXPECT(again.length == frame.length);
  for (std::size_t i = 0; i < frame.length; ++i) FUZZ_EXPECT(again.data[i] == frame.data[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view line : fuzz::Split(text, "\n")) CheckLine(line);
  return 0;
}
