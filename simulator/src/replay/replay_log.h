#pragma once
// A replay log as it is read, line by line: candump CAN lines of a J1939 bus and j1708 lines,
// in one file or mixed, or in two files (the J1708 lines beside the CAN lines). Each bus keeps
// its lines in file order (a time step backwards plays at once); the two buses are then
// interleaved by time. No line is dropped silently: every line that is not played is counted,
// with the place of the first and why.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bus_message.h"
#include "buslogs/skipped_lines.h"

namespace vadapter {

struct LoggedFrame {
  std::uint64_t timeUs = 0;  // from the first frame of the log
  Protocol protocol = Protocol::J1939;
  std::uint32_t id = 0;  // J1939: the 29-bit identifier; J1708: index of its message
  std::uint8_t length = 0;
  std::array<std::uint8_t, 8> data{};
};

class ReplayLog {
 public:
  // `iface`, when not empty, keeps only the lines of that interface among the lines of its kind
  // (a name starting with "j1708" picks among the J1708 lines, any other among the CAN lines).
  explicit ReplayLog(std::string iface);

  // The lines that follow come from the file named `name` (for the reports), numbered from 1.
  void BeginFile(std::string name);
  // Takes the next line. Blank lines are passed over, and lines of another interface than the
  // one asked for are left out; any other line that is not played (a frame of another kind, a
  // damaged line, a line beyond kMaxFrames) is skipped and counted.
  void AddLine(std::string_view line);
  bool Full() const;

  // The frames of both buses interleaved by time, times counted from the first frame.
  std::vector<LoggedFrame> TakeFrames();
  // The MID and data of J1708 frame `index` (LoggedFrame::id).
  const std::vector<std::vector<std::uint8_t>>& J1708Messages() const { return j1708_; }
  const buslogs::SkippedLines& Skipped() const { return skipped_; }

 private:
  struct Timed {
    std::uint64_t timeUs;  // absolute, never earlier than the bus's previous line
    LoggedFrame frame;
  };
  void Append(std::vector<Timed>& bus, std::uint64_t timeUs, const LoggedFrame& frame);

  const std::string iface_;
  std::vector<Timed> can_;
  std::vector<Timed> j1708Frames_;
  std::vector<std::vector<std::uint8_t>> j1708_;
  std::string file_;
  std::uint64_t lineNumber_ = 0;
  buslogs::SkippedLines skipped_;
};

inline constexpr std::size_t kMaxFrames = 4'000'000;

}  // namespace vadapter
