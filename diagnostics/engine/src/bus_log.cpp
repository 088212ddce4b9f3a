/*
 * Writes what the connection reads to a replay log: each J1939 message becomes lines of the form
 * "(seconds.microseconds) can0 ID#DATA" in the main file, and each J1708 message becomes one
 * "j1708" line, ending in its checksum, in a second file. BusLogFormat keeps a single clock for
 * both buses. The clock is anchored to the wall time when the log is switched on or a connection
 * starts, and the adapter's time stamps move it on. BusLog opens and closes the two files together
 * and takes formatMutex_ for every use of the shared format.
 */
#include "diag/bus_log.h"

#include <chrono>

#include "buslogs/log_files.h"
#include "rp1210/bytes.h"

namespace diag {
namespace {

constexpr std::uint32_t kPgnTpCm = 0xEC00;
constexpr std::uint32_t kPgnTpDt = 0xEB00;
constexpr std::uint8_t kBamControl = 32;
constexpr int kTransportPriority = 7;
constexpr std::size_t kJ1939Header = 10;  // time stamp, PGN, how/priority, source, destination
// 255 packets of 7 bytes, the most one broadcast transport carries; longer messages are left out
// of the log.
constexpr std::size_t kMaxTransportBytes = 1785;

// Builds the 29-bit identifier: priority in bits 26 to 28, the 18-bit group in bits 8 to 25,
// source in bits 0 to 7. For the transport announce (priority 7, PGN 0xEC00, destination 0xFF,
// source 0), PF 0xEC is below 240, so the group is 0xECFF and the id is 0x1CECFF00.
std::uint32_t CanId(int priority, std::uint32_t pgn, std::uint8_t destination, std::uint8_t source) {
  const std::uint32_t pf = (pgn >> 8) & 0xFF;
  // PDU1 groups carry the destination in PS; PDU2 groups their group extension.
  const std::uint32_t group = pf < 240 ? ((pgn & 0x3FF00) | destination) : (pgn & 0x3FFFF);
  return (static_cast<std::uint32_t>(priority & 7) << 26) | (group << 8) | source;
}

void AppendFrame(std::string& out, const std::string& time, std::uint32_t id, const std::uint8_t* data,
                 std::size_t length) {
  char text[64];
  std::snprintf(text, sizeof text, "%s can0 %08X#", time.c_str(), static_cast<unsigned>(id));
  out += text;
  for (std::size_t i = 0; i < length; ++i) {
    std::snprintf(text, sizeof text, "%02X", data[i]);
    out += text;
  }
  out += '\n';
}

}  // namespace

// One format serves both buses, so the first message after a restart anchors elapsed_ at 0. Each
// later stamp moves it by its difference from the stamp before, whichever bus sent it. With
// stampUs_ 1000, stamps 0xFFFFFFFE then 0x00000001 step +3 and are shown as startUs_ + 3000 us.
std::string BusLogFormat::TimeOf(std::span<const std::uint8_t> message) {
  const std::uint32_t stamp = rp1210::ReadU32BE(message.data());
  if (!lastStamp_) lastStamp_ = stamp;
  // A signed step from the message before: a stamp a little behind (the other bus's message read
  // later) steps back, and a stamp that wrapped round still steps forwards.
  elapsed_ += static_cast<std::int32_t>(stamp - *lastStamp_);
  lastStamp_ = stamp;
  const std::int64_t us = startUs_ + elapsed_ * stampUs_;
  char text[40];
  std::snprintf(text, sizeof text, "(%lld.%06lld)", static_cast<long long>(us / 1'000'000),
                static_cast<long long>(us % 1'000'000));
  return text;
}

void BusLogFormat::Restart(std::int64_t startMicroseconds, std::uint32_t stampUs) {
  startUs_ = startMicroseconds;
  // A zero resolution would freeze the clock, so 1000 us per stamp unit is used instead.
  stampUs_ = stampUs == 0 ? 1000 : stampUs;
  lastStamp_.reset();
  elapsed_ = 0;
}

// Input layout: stamp in bytes 0-3, PGN little-endian in 4-6, priority in the low 3 bits of byte
// 7, source in 8, destination in 9, data from 10. Up to 8 data bytes make one frame. Longer data
// is written as a broadcast transport: an announce frame, then numbered data packets, all carrying
// the message's one time stamp.
std::string BusLogFormat::J1939Lines(std::span<const std::uint8_t> message) {
  if (message.size() < kJ1939Header) return {};
  const std::string time = TimeOf(message);
  const std::uint32_t pgn = rp1210::ReadU24LE(&message[4]);
  const int priority = message[7] & 7;
  const std::uint8_t source = message[8];
  const std::uint8_t destination = message[9];
  const std::span<const std::uint8_t> data = message.subspan(kJ1939Header);
  std::string out;
  if (data.size() <= 8) {
    AppendFrame(out, time, CanId(priority, pgn, destination, source), data.data(), data.size());
    return out;
  }
  if (data.size() > kMaxTransportBytes) return {};
  // Rounds up: 20 data bytes give (20+6)/7 = 3 packets, the third holding bytes 14 to 19 and one
  // 0xFF pad.
  const auto packets = static_cast<std::uint8_t>((data.size() + 6) / 7);
  const std::uint8_t announce[8] = {kBamControl,
                                    static_cast<std::uint8_t>(data.size()),
                                    static_cast<std::uint8_t>(data.size() >> 8),
                                    packets,
                                    0xFF,
                                    static_cast<std::uint8_t>(pgn),
                                    static_cast<std::uint8_t>(pgn >> 8),
                                    static_cast<std::uint8_t>(pgn >> 16)};
  AppendFrame(out, time, CanId(kTransportPriority, kPgnTpCm, 0xFF, source), announce, 8);
  for (std::uint8_t n = 1; n <= packets; ++n) {
    std::uint8_t frame[8] = {n, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (std::size_t i = 0; i < 7; ++i) {
      const std::size_t at = (n - 1u) * 7u + i;
      if (at < data.size()) frame[1 + i] = data[at];
    }
    AppendFrame(out, time, CanId(kTransportPriority, kPgnTpDt, 0xFF, source), frame, 8);
  }
  return out;
}

// Writes every byte after the 4-byte stamp, MID first, then the byte that makes the sum of all
// bytes 0 modulo 256. For example, 0x80 0x54 sum to 0xD4, which gives 0x2C. The outer mask turns a
// sum of 0 into 00 rather than 100.
std::string BusLogFormat::J1708Line(std::span<const std::uint8_t> message) {
  if (message.size() < 5) return {};
  std::string out = TimeOf(message) + " j1708";
  unsigned sum = 0;
  char text[8];
  for (std::uint8_t byte : message.subspan(4)) {
    std::snprintf(text, sizeof text, " %02X", byte);
    out += text;
    sum += byte;
  }
  std::snprintf(text, sizeof text, " %02X\n", static_cast<unsigned>((0x100 - (sum & 0xFF)) & 0xFF));
  out += text;
  return out;
}

namespace {

std::int64_t WallClockMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

BusLog::BusLog(DisplaySink& status)
    : file_(status, "Replay log", "The replay log is off."),
      j1708File_(status, "Replay log", "The replay log is off.") {
  // Set with an empty listener so that a failure of either file closes the other even before a
  // caller installs a listener.
  SetFailureListener({});
}

void BusLog::SetFailureListener(std::function<void()> listener) {
  // One file failing turns the whole log off: half a log would replay as a quiet bus.
  file_.SetFailureListener([this, listener] {
    j1708File_.Close();
    if (listener) listener();
  });
  j1708File_.SetFailureListener([this, listener] {
    file_.Close();
    if (listener) listener();
  });
}

bool BusLog::SwitchOn(const std::string& path) {
  if (IsOn()) return true;
  if (!file_.Open(path)) return false;
  // The J1708 file opens second, and its failure closes the first, so the log is never left half
  // on.
  if (!j1708File_.Open(buslogs::J1708LogPathFor(path))) {
    file_.Close();
    return false;
  }
  std::lock_guard lock(formatMutex_);
  format_.emplace(WallClockMicroseconds(), stampUs_);
  return true;
}

// Keeps the stamp resolution for a later SwitchOn. When the log is already on, it re-anchors the
// clock to now, so a new connection's stamps do not continue the old count.
void BusLog::StartConnection(std::uint32_t stampUs) {
  std::lock_guard lock(formatMutex_);
  stampUs_ = stampUs;
  if (format_) format_->Restart(WallClockMicroseconds(), stampUs);
}

void BusLog::SwitchOff() {
  {
    std::lock_guard lock(formatMutex_);
    format_.reset();
  }
  file_.Close();
  j1708File_.Close();
}

template <typename Format>
std::string BusLog::Formatted(Format&& format) {
  // With the log off there is no format, and writers get empty text.
  std::lock_guard lock(formatMutex_);
  return format_ ? format(*format_) : std::string();
}

void BusLog::WriteJ1939(std::span<const std::uint8_t> message) {
  file_.WithFile([&](std::FILE* file) {
    if (file == nullptr) return;
    const std::string lines = Formatted([&](BusLogFormat& f) { return f.J1939Lines(message); });
    std::fwrite(lines.data(), 1, lines.size(), file);
  });
}

void BusLog::WriteJ1708(std::span<const std::uint8_t> message) {
  j1708File_.WithFile([&](std::FILE* file) {
    if (file == nullptr) return;
    const std::string line = Formatted([&](BusLogFormat& f) { return f.J1708Line(message); });
    std::fwrite(line.data(), 1, line.size(), file);
  });
}

void BusLog::FlushIfDue(std::int64_t nowMs) {
  file_.FlushIfDue(nowMs);
  j1708File_.FlushIfDue(nowMs);
}

void BusLog::Flush() {
  file_.Flush();
  j1708File_.Flush();
}

std::string BusLogPathFor(const std::string& recordingPath) {
  const std::size_t slash = recordingPath.find_last_of("/\\");
  const std::size_t dot = recordingPath.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? recordingPath.substr(0, dot) : recordingPath) + ".log";
}

}  // namespace diag
