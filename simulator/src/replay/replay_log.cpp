/*
 * Collects the CAN and J1708 frames of a recorded log into two per-bus lists, filtered by
 * interface and capped at kMaxFrames together, then merges them by time into one list whose times
 * count from the first frame. J1708 bodies are kept apart in j1708_, each J1708 LoggedFrame
 * holding its index there in id.
 */
#include "replay/replay_log.h"

#include <algorithm>

namespace vadapter {

ReplayLog::ReplayLog(std::string iface) : iface_(std::move(iface)) {}

void ReplayLog::Append(std::vector<Timed>& bus, std::uint64_t timeUs, const LoggedFrame& frame) {
  // Raising a time that went backwards to the previous one keeps each list sorted, as std::merge
  // in TakeFrames needs; such a frame plays at the same moment as the one before it.
  if (!bus.empty()) timeUs = std::max(timeUs, bus.back().timeUs);
  bus.push_back(Timed{timeUs, frame});
}

bool ReplayLog::Add(const buslogs::LogFrame& frame) {
  const bool j1708Filter = iface_.rfind("j1708", 0) == 0;
  const bool can = frame.kind == buslogs::FrameKind::Can;
  if (can && !iface_.empty() && !j1708Filter && frame.iface != iface_) return true;
  if (!can && j1708Filter && frame.iface != iface_) return true;
  if (can_.size() + j1708Frames_.size() >= kMaxFrames) return false;
  if (can) {
    LoggedFrame logged{0, Protocol::J1939, frame.id, frame.length, {}};
    std::copy_n(frame.data.begin(), std::min<std::size_t>(frame.length, 8), logged.data.begin());
    Append(can_, frame.timeUs, logged);
    return true;
  }
  const LoggedFrame logged{0, Protocol::J1708, static_cast<std::uint32_t>(j1708_.size()), frame.length, {}};
  j1708_.emplace_back(frame.data.begin(), frame.data.begin() + frame.length);
  Append(j1708Frames_, frame.timeUs, logged);
  return true;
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
  // A log whose first frame is at absolute 1000 us and another at 1500 us yields times 0 and 500.
  const std::uint64_t first = all.empty() ? 0 : all.front().timeUs;
  for (Timed& t : all) {
    t.frame.timeUs = t.timeUs - first;
    frames.push_back(t.frame);
  }
  return frames;
}

}  // namespace vadapter
