/*
 * Replays logged bus frames through the same decoders as live reads by rebuilding adapter-format
 * messages in message_: a 4-byte big-endian millisecond stamp, then the J1708 bytes or a J1939
 * read header and data. J1708 frames go to SplitJ1587. CAN frames are split by identifier, and
 * transport frames pass through the reassembler until a whole message is ready. Each bus's elapsed
 * time is counted from its own first frame.
 */
#include "diag/log_replay.h"

#include <algorithm>

#include "buslogs/j1939_id.h"
#include "diag/j1587.h"
#include "diag/j1939.h"

namespace diag {

LogReplay::LogReplay(DiagnosticStore& store, DisplaySink& display, GridSink& grids, EventSink* events)
    : store_(store), display_(display), grids_(grids), events_(events) {}

// Whole seconds since the bus's first message, as the workers count a bus's time stamps
// (StampClock): the log's time, wherever it starts, gives the holds the live session had.
EngineOutputs LogReplay::OutputsAt(buslogs::FrameKind kind, std::uint64_t timeUs) {
  // Slot 0 is CAN, slot 1 any other kind. For example, a first frame at 5,000,000 µs and a later
  // one at 7,400,000 µs give 2 s; an earlier stamp gives 0. The console is null, so replay prints
  // nothing there.
  std::optional<std::uint64_t>& first = firstUs_[kind == buslogs::FrameKind::Can ? 0 : 1];
  if (!first) first = timeUs;
  const std::uint64_t since = timeUs >= *first ? timeUs - *first : 0;
  EngineOutputs out{display_, grids_, nullptr, static_cast<std::int64_t>(since / 1'000'000)};
  out.events = events_;
  return out;
}

// The adapter's time stamp of the message: milliseconds of the log's time, as the virtual
// adapter's RI121032 counts them.
void LogReplay::PutStamp(std::uint64_t timeUs) {
  // Truncated to 32 bits of milliseconds and stored most significant byte first.
  const auto stamp = static_cast<std::uint32_t>(timeUs / 1000);
  message_[0] = static_cast<std::uint8_t>(stamp >> 24);
  message_[1] = static_cast<std::uint8_t>(stamp >> 16);
  message_[2] = static_cast<std::uint8_t>(stamp >> 8);
  message_[3] = static_cast<std::uint8_t>(stamp);
}

void LogReplay::Feed(const buslogs::LogFrame& frame) {
  if (frame.kind == buslogs::FrameKind::J1708) {
    if (frame.length == 0) return;
    PutStamp(frame.timeUs);
    std::copy_n(frame.data.begin(), frame.length, message_.begin() + 4);
    ++counts_.j1708Messages;
    SplitJ1587(store_, OutputsAt(frame.kind, frame.timeUs),
               std::span<const std::uint8_t>(message_.data(), 4u + frame.length));
    return;
  }
  const buslogs::J1939Id id = buslogs::SplitCanId(frame.id);
  // CAN payloads are capped at 8 bytes; only completed transport messages reach the decoder.
  const std::span<const std::uint8_t> data(frame.data.data(), std::min<std::size_t>(frame.length, 8));
  if (id.pgn != buslogs::kPgnTpCm && id.pgn != buslogs::kPgnTpDt) {
    ProcessJ1939Message(frame.timeUs, id.pgn, id.priority, id.source, id.destination, data);
    return;
  }
  ++counts_.transportFrames;
  if (auto done = reassembler_.Feed(id.pgn, id.priority, id.source, id.destination, data)) {
    ProcessJ1939Message(frame.timeUs, done->pgn, done->priority, done->source, done->destination, done->data);
  }
}

void LogReplay::ProcessJ1939Message(std::uint64_t timeUs, std::uint32_t pgn, std::uint8_t priority,
                                    std::uint8_t source, std::uint8_t destination,
                                    std::span<const std::uint8_t> data) {
  // The stamp and header take the first 10 bytes, so a reassembled message longer than the rest of
  // the buffer is truncated.
  const std::size_t length = std::min(data.size(), message_.size() - 10);
  PutStamp(timeUs);
  buslogs::PutJ1939ReadHeader(&message_[4], pgn, priority, source, destination, length);
  std::copy_n(data.begin(), length, message_.begin() + 10);
  ++counts_.j1939Messages;
  ProcessJ1939(store_, OutputsAt(buslogs::FrameKind::Can, timeUs),
               std::span<const std::uint8_t>(message_.data(), 10 + length));
}

}  // namespace diag
