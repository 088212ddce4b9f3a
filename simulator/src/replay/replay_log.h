#pragma once
// A replay log as the replay device holds it: the frames of a recorded log (any format the log
// readers know, with the J1708 file beside it), each bus in its log's order (a time step
// backwards plays at once), the two buses then interleaved by time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bus_message.h"
#include "buslogs/frame.h"

namespace vadapter {

struct LoggedFrame {
  std::uint64_t timeUs = 0;  // from the first frame of the log
  Protocol protocol = Protocol::J1939;
  std::uint32_t id = 0;  // J1939: the 29-bit identifier; J1708: index of its message
  std::uint8_t length = 0;
  std::array<std::uint8_t, 8> data{};
};

inline constexpr std::size_t kMaxFrames = 4'000'000;

class ReplayLog {
 public:
  // `iface`, when not empty, keeps only the frames of that interface among the frames of its kind
  // (a name starting with "j1708" picks among the J1708 messages, any other among the CAN frames).
  explicit ReplayLog(std::string iface);

  // Takes the next frame of the log; frames of another interface than the one asked for are left
  // out. False when the log already holds kMaxFrames: the frame is not kept.
  bool Add(const buslogs::LogFrame& frame);

  // The frames of both buses interleaved by time, times counted from the first frame.
  std::vector<LoggedFrame> TakeFrames();
  // The MID and data of J1708 frame `index` (LoggedFrame::id).
  const std::vector<std::vector<std::uint8_t>>& J1708Messages() const { return j1708_; }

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
};

}  // namespace vadapter
