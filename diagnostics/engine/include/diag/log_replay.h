#pragma once
// A recorded log fed to the engine without an adapter (kvdiag --replay). Each frame becomes the
// message an adapter would have handed the workers (a J1939 transport sequence reassembled into
// one message, its frames not handed on; a J1708 message without its checksum) and is processed
// as the workers process a message they read, with the engine's time taken from the log: a value
// cell's hold and the order of changes are the log's, however fast it is read. No thread, lock or
// sleep: the caller owns the store and feeds the frames in time order.
#include <array>
#include <cstdint>
#include <optional>

#include "buslogs/frame.h"
#include "buslogs/transport_reassembler.h"
#include "diag/events.h"
#include "diag/outputs.h"
#include "diag/store.h"

namespace diag {

struct LogReplayCounts {
  std::uint64_t j1939Messages = 0;    // single frames and reassembled transport messages
  std::uint64_t transportFrames = 0;  // TP.CM and TP.DT frames, which only build messages
  std::uint64_t j1708Messages = 0;
};

class LogReplay {
 public:
  // `display` takes the processors' status lines, `grids` the value cells; `events`, when given,
  // is told the changes.
  LogReplay(DiagnosticStore& store, DisplaySink& display, GridSink& grids, EventSink* events = nullptr);

  void Feed(const buslogs::LogFrame& frame);
  const LogReplayCounts& Counts() const { return counts_; }

 private:
  void ProcessJ1939Message(std::uint64_t timeUs, std::uint32_t pgn, std::uint8_t priority,
                           std::uint8_t source, std::uint8_t destination, std::span<const std::uint8_t> data);
  EngineOutputs OutputsAt(buslogs::FrameKind kind, std::uint64_t timeUs);
  void PutStamp(std::uint64_t timeUs);

  DiagnosticStore& store_;
  DisplaySink& display_;
  GridSink& grids_;
  EventSink* events_;
  buslogs::TransportReassembler reassembler_;
  LogReplayCounts counts_;
  std::array<std::optional<std::uint64_t>, 2> firstUs_;  // of each bus: CAN, J1708
  // The RP1210 read layout: time stamp, then the J1939 header and data or the MID and data.
  std::array<std::uint8_t, 10 + 1785> message_{};
};

}  // namespace diag
