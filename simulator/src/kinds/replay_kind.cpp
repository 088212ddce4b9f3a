// replay=FILE: plays a candump log back at its own pace (speed=N faster, loop=1 for ever,
// iface=NAME for one interface of a log that holds several). Transport sequences are reassembled
// and handed to clients whole, as adapters do; clients that packetize themselves get the raw
// TP.CM/TP.DT frames instead.
#include <set>

#include "device_kinds.h"
#include "platform/regular_file.h"
#include "replay/candump.h"
#include "replay/transport_reassembler.h"

namespace vadapter {

namespace {

constexpr std::uintmax_t kMaxLogBytes = 256u << 20;
constexpr std::size_t kMaxFrames = 4'000'000;
constexpr std::size_t kMaxLogLine = 4096;      // far beyond any log line; longer ones are cut
constexpr std::uint64_t kLoopGapUs = 100'000;  // a quiet tenth of a second between two rounds

struct LoggedFrame {
  std::uint64_t timeUs = 0;  // from the first frame
  std::uint32_t id = 0;
  std::uint8_t length = 0;
  std::array<std::uint8_t, 8> data{};
};

class ReplayDevice final : public BusDevice {
 public:
  ReplayDevice(std::vector<LoggedFrame> frames, bool loop) : frames_(std::move(frames)), loop_(loop) {
    for (const LoggedFrame& f : frames_) sources_.insert(static_cast<std::uint8_t>(f.id));
    duration_ = frames_.back().timeUs + kLoopGapUs;
  }

  void ProduceUntil(std::uint64_t nowUs, std::vector<BusMessage>& out, std::size_t maxCount) override {
    while (out.size() < maxCount) {
      if (next_ == frames_.size()) {
        if (!loop_) return;
        next_ = 0;
        offset_ += duration_;
        reassembler_.Reset();
      }
      const LoggedFrame& f = frames_[next_];
      const std::uint64_t t = offset_ + f.timeUs;
      if (t > nowUs) return;
      Emit(f, t, out);
      ++next_;
    }
  }

  std::uint64_t NextDueUs() const override {
    if (next_ < frames_.size()) return offset_ + frames_[next_].timeUs;
    return loop_ ? offset_ + duration_ + frames_.front().timeUs : kNever;
  }

  bool HoldsAddress(std::uint8_t address) const override { return sources_.contains(address); }

 private:
  void Emit(const LoggedFrame& f, std::uint64_t t, std::vector<BusMessage>& out) {
    const auto priority = static_cast<std::uint8_t>((f.id >> 26) & 7);
    const auto pf = static_cast<std::uint8_t>(f.id >> 16);
    const auto ps = static_cast<std::uint8_t>(f.id >> 8);
    const auto source = static_cast<std::uint8_t>(f.id);
    const std::uint32_t pgn = ((f.id >> 8) & 0x3FF00) | (pf >= 240 ? ps : 0);
    const std::uint8_t destination = pf >= 240 ? 0xFF : ps;
    const std::vector<std::uint8_t> data(f.data.begin(), f.data.begin() + f.length);
    BusMessage m = MakeJ1939(t, pgn, priority, source, destination, data);
    if (pgn != kPgnTpCm && pgn != kPgnTpDt) {
      out.push_back(std::move(m));
      return;
    }
    m.transport = Transport::Frame;
    out.push_back(std::move(m));
    if (auto done = reassembler_.Feed(pgn, priority, source, destination, data)) {
      BusMessage whole = MakeJ1939(t, done->pgn, done->priority, done->source, done->destination, done->data);
      whole.transport = Transport::Reassembled;
      out.push_back(std::move(whole));
    }
  }

  const std::vector<LoggedFrame> frames_;
  const bool loop_;
  std::set<std::uint8_t> sources_;
  std::uint64_t duration_ = 0;
  std::size_t next_ = 0;
  std::uint64_t offset_ = 0;
  TransportReassembler reassembler_;
};

bool LoadLog(const std::string& path, const std::string& shownName, const std::string& iface,
             std::vector<LoggedFrame>& frames, std::string& error) {
  // Only a regular file: a FIFO would hang the connect and /dev/zero fill the memory.
  platform::RegularFile file;
  platform::FileProblem problem;
  if (!file.Open(path, &problem, kMaxLogBytes)) {
    error = "replay " + shownName + " " +
            (problem.kind == platform::FileProblemKind::TooLarge ? "is larger than 256 MiB" : problem.Text());
    return false;
  }
  platform::LineReader lines(file, kMaxLogLine);
  std::string line;
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  while (lines.Next(line) && frames.size() < kMaxFrames) {
    CanFrame f;
    if (!ParseCandumpLine(line, f)) continue;  // foreign or damaged lines are skipped
    if (!iface.empty() && f.iface != iface) continue;
    if (frames.empty()) first = f.timeUs;
    // A log is played forward only: a time step backwards plays at once.
    const std::uint64_t t = f.timeUs >= first ? f.timeUs - first : 0;
    last = std::max(last, t);
    frames.push_back(LoggedFrame{last, f.id, f.length, f.data});
  }
  if (lines.Problem()) {
    error = "replay " + shownName + " " + lines.Problem().Text();
    return false;
  }
  if (frames.empty()) {
    error = "replay " + shownName + " holds no J1939 frame" + (iface.empty() ? "" : " of " + iface);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<BusDevice> CreateReplayDevice(const DeviceSettings& settings, std::string& error) {
  bool loop = false;
  if (auto it = settings.options.find("loop"); it != settings.options.end()) {
    if (it->second != "0" && it->second != "1") {
      error = "DeviceParams loop=\"" + it->second + "\" must be 0 or 1";
      return nullptr;
    }
    loop = it->second == "1";
  }
  std::string iface;
  if (auto it = settings.options.find("iface"); it != settings.options.end()) iface = it->second;
  std::vector<LoggedFrame> frames;
  if (!LoadLog(ResolveDeviceFile(settings.rp1210Dir, settings.value), settings.value, iface, frames, error))
    return nullptr;
  return std::make_unique<ReplayDevice>(std::move(frames), loop);
}

}  // namespace vadapter
