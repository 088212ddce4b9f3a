#include "replay/replay_log.h"

#include <algorithm>

#include "buslogs/candump.h"
#include "buslogs/j1708_line.h"

namespace vadapter {

using buslogs::CanFrame;
using buslogs::J1708Line;
using buslogs::J1708LineResult;

ReplayLog::ReplayLog(std::string iface) : iface_(std::move(iface)) {}

bool ReplayLog::Full() const {
  return can_.size() + j1708Frames_.size() >= kMaxFrames;
}

void ReplayLog::Append(std::vector<Timed>& bus, std::uint64_t timeUs, const LoggedFrame& frame) {
  if (!bus.empty()) timeUs = std::max(timeUs, bus.back().timeUs);
  bus.push_back(Timed{timeUs, frame});
}

void ReplayLog::BeginFile(std::string name) {
  file_ = std::move(name);
  lineNumber_ = 0;
}

void ReplayLog::AddLine(std::string_view line) {
  ++lineNumber_;
  if (line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) return;
  if (Full()) {
    skipped_.Note(file_, lineNumber_, "beyond the 4000000 frames a replay holds");
    return;
  }
  const bool j1708Filter = iface_.rfind("j1708", 0) == 0;
  CanFrame can;
  std::string_view canReason;
  if (buslogs::ParseCandumpLine(line, can, &canReason)) {
    if (!iface_.empty() && !j1708Filter && can.iface != iface_) return;
    Append(can_, can.timeUs, LoggedFrame{0, Protocol::J1939, can.id, can.length, can.data});
    return;
  }
  J1708Line j1708;
  std::string_view j1708Reason;
  switch (buslogs::ParseJ1708Line(line, j1708, &j1708Reason)) {
    case J1708LineResult::NotJ1708:
      skipped_.Note(file_, lineNumber_, canReason);
      return;
    case J1708LineResult::Bad:
      skipped_.Note(file_, lineNumber_, j1708Reason);
      return;
    case J1708LineResult::Ok:
      break;
  }
  if (j1708Filter && j1708.iface != iface_) return;
  LoggedFrame frame{0,
                    Protocol::J1708,
                    static_cast<std::uint32_t>(j1708_.size()),
                    static_cast<std::uint8_t>(j1708.bytes.size()),
                    {}};
  j1708_.push_back(std::move(j1708.bytes));
  Append(j1708Frames_, j1708.timeUs, frame);
}

std::vector<LoggedFrame> ReplayLog::TakeFrames() {
  std::vector<Timed> all;
  all.reserve(can_.size() + j1708Frames_.size());
  // At equal times the CAN line comes first, as a merge of two time-ordered files would put it.
  std::merge(can_.begin(), can_.end(), j1708Frames_.begin(), j1708Frames_.end(), std::back_inserter(all),
             [](const Timed& a, const Timed& b) { return a.timeUs < b.timeUs; });
  can_.clear();
  j1708Frames_.clear();
  std::vector<LoggedFrame> frames;
  frames.reserve(all.size());
  const std::uint64_t first = all.empty() ? 0 : all.front().timeUs;
  for (Timed& t : all) {
    t.frame.timeUs = t.timeUs - first;
    frames.push_back(t.frame);
  }
  return frames;
}

}  // namespace vadapter
