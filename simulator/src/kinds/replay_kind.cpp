// replay=FILE: plays a log back at its own pace (speed=N faster, loop=1 for ever, iface=NAME for
// one interface of a log that holds several): a candump log (CAN lines of a J1939 bus and j1708
// lines, alone or mixed, and the j1708 lines of the file beside it that a recorded session writes
// them to: "drive.log" and "drive.j1708.log"), a Vector ASC log or a PEAK TRC trace, told by
// their content. Transport sequences are reassembled and handed to clients whole, as adapters do;
// clients that packetize themselves get the raw TP.CM/TP.DT frames instead. Lines it cannot play
// are counted and said (VirtualAdapter_GetReplaySkips).
//
// The log is held until it has listeners: it starts when a client of each bus the log carries
// has opened its filters (a program connects its J1708 and J1939 clients one after the other),
// or kListenGraceUs after the first client did, so no frame is lost to the later client.
#include <optional>
#include <set>

#include "buslogs/j1939_id.h"
#include "buslogs/recorded_log.h"
#include "buslogs/transport_reassembler.h"
#include "device_kinds.h"
#include "replay/replay_log.h"

namespace vadapter {

namespace {

constexpr std::uint64_t kMaxLogBytes = 256u << 20;
constexpr std::uint64_t kLoopGapUs = 100'000;        // a quiet tenth of a second between two rounds
constexpr std::uint64_t kListenGraceUs = 2'000'000;  // how long the log waits for a second bus

struct LoadedLog {
  std::vector<LoggedFrame> frames;
  std::vector<std::vector<std::uint8_t>> j1708;
  buslogs::SkippedLines skipped;
};

class ReplayDevice final : public BusDevice {
 public:
  ReplayDevice(LoadedLog log, bool loop)
      : frames_(std::move(log.frames)),
        j1708_(std::move(log.j1708)),
        skipped_(std::move(log.skipped)),
        loop_(loop) {
    for (const LoggedFrame& f : frames_) {
      if (f.protocol == Protocol::J1939) {
        sources_.insert(static_cast<std::uint8_t>(f.id));
        needsJ1939_ = true;
      } else {
        needsJ1708_ = true;
      }
    }
    duration_ = frames_.back().timeUs + kLoopGapUs;
  }

  void ProduceUntil(std::uint64_t nowUs, std::vector<BusMessage>& out, std::size_t maxCount) override {
    if (!started_) {
      if (!firstListenUs_ || nowUs < *firstListenUs_ + kListenGraceUs) return;
      Start(*firstListenUs_ + kListenGraceUs);
    }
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
    if (!started_) return firstListenUs_ ? *firstListenUs_ + kListenGraceUs : kNever;
    if (next_ < frames_.size()) return offset_ + frames_[next_].timeUs;
    return loop_ ? offset_ + duration_ + frames_.front().timeUs : kNever;
  }

  void Listening(Protocol protocol, std::uint64_t nowUs) override {
    if (started_) return;
    if (!firstListenUs_) firstListenUs_ = nowUs;
    (protocol == Protocol::J1939 ? j1939Listening_ : j1708Listening_) = true;
    if ((j1939Listening_ || !needsJ1939_) && (j1708Listening_ || !needsJ1708_)) Start(nowUs);
  }

  bool HoldsAddress(std::uint8_t address) const override { return sources_.contains(address); }
  buslogs::SkippedLines SkippedInput() const override { return skipped_; }

 private:
  void Start(std::uint64_t atUs) {
    started_ = true;
    offset_ = atUs;
  }

  void Emit(const LoggedFrame& f, std::uint64_t t, std::vector<BusMessage>& out) {
    if (f.protocol == Protocol::J1708) {
      BusMessage m;
      m.protocol = Protocol::J1708;
      m.timeUs = t;
      m.body = j1708_[f.id];
      out.push_back(std::move(m));
      return;
    }
    const buslogs::J1939Id id = buslogs::SplitCanId(f.id);
    const std::vector<std::uint8_t> data(f.data.begin(), f.data.begin() + f.length);
    BusMessage m = MakeJ1939(t, id.pgn, id.priority, id.source, id.destination, data);
    if (id.pgn != buslogs::kPgnTpCm && id.pgn != buslogs::kPgnTpDt) {
      out.push_back(std::move(m));
      return;
    }
    m.transport = Transport::Frame;
    out.push_back(std::move(m));
    if (auto done = reassembler_.Feed(id.pgn, id.priority, id.source, id.destination, data)) {
      BusMessage whole = MakeJ1939(t, done->pgn, done->priority, done->source, done->destination, done->data);
      whole.transport = Transport::Reassembled;
      out.push_back(std::move(whole));
    }
  }

  const std::vector<LoggedFrame> frames_;
  const std::vector<std::vector<std::uint8_t>> j1708_;
  const buslogs::SkippedLines skipped_;
  const bool loop_;
  bool needsJ1939_ = false;
  bool needsJ1708_ = false;
  bool j1939Listening_ = false;
  bool j1708Listening_ = false;
  bool started_ = false;
  std::optional<std::uint64_t> firstListenUs_;
  std::set<std::uint8_t> sources_;
  std::uint64_t duration_ = 0;
  std::size_t next_ = 0;
  std::uint64_t offset_ = 0;
  buslogs::TransportReassembler reassembler_;
};

bool LoadLog(const std::string& path, const std::string& shownName, const std::string& iface,
             LoadedLog& loaded, std::string& error) {
  // Only regular files: a FIFO would hang the connect and /dev/zero fill the memory.
  buslogs::RecordedLog recorded;
  if (!recorded.Open(path, shownName, error, kMaxLogBytes)) {
    error = "replay " + error;
    return false;
  }
  ReplayLog log(iface);
  buslogs::LogFrame frame;
  // Frames past a full log are read too, to be counted as skipped.
  while (recorded.Next(frame)) {
    if (!log.Add(frame)) recorded.SkipLast("beyond the 4000000 frames a replay holds");
  }
  if (const std::string problem = recorded.Problem(); !problem.empty()) {
    error = "replay " + problem;
    return false;
  }
  loaded.frames = log.TakeFrames();
  loaded.j1708 = log.J1708Messages();
  loaded.skipped = recorded.Skipped();
  if (loaded.frames.empty()) {
    // The driver's texts are short (80 characters): the count and the first line come first.
    const buslogs::SkippedLines& skipped = loaded.skipped;
    error = "replay " + shownName + ": nothing" + (iface.empty() ? "" : " of " + iface) + " to play";
    if (skipped.count > 0) {
      error += " (" + std::to_string(skipped.count) + (skipped.count == 1 ? " line" : " lines") +
               " skipped; " + (skipped.firstFile == shownName ? "" : skipped.firstFile + " ") + "line " +
               std::to_string(skipped.firstLine) + ": " + skipped.firstReason + ")";
    }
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
  LoadedLog log;
  if (!LoadLog(ResolveDeviceFile(settings.rp1210Dir, settings.value), settings.value, iface, log, error))
    return nullptr;
  return std::make_unique<ReplayDevice>(std::move(log), loop);
}

}  // namespace vadapter
