#pragma once
// The state the window thread shares with the two workers while connected: the bound entry
// points, the client ids, the store with its two locks, the settings, the stop flag, the
// recording and the replay log, what the reads of each bus met and the request cycle counter. It
// lives as long as the program's session, so the cycle counter is not reset by a reconnect.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "diag/bus_lock.h"
#include "diag/bus_log.h"
#include "diag/clock.h"
#include "diag/outputs.h"
#include "diag/read_monitor.h"
#include "diag/recording.h"
#include "diag/sinks.h"
#include "diag/stamp_clock.h"
#include "diag/store.h"
#include "rp1210/api.h"

namespace diag {

inline constexpr int kNoClient = -1;
inline constexpr std::uint8_t kToolSourceAddress = 249;
// The two off-board diagnostic tool addresses, in the order they are tried.
inline constexpr std::uint8_t kToolSourceAddresses[] = {249, 250};
inline constexpr std::uint8_t kToolMid = 172;
inline constexpr std::size_t kReadBufferSize = 1796;
inline constexpr std::chrono::milliseconds kLockWait{10000};
// Messages read from one bus before the other gets its turn; a pass drains both buses.
inline constexpr std::size_t kDefaultReadBatch = 256;
// The request/read thread's pause after a pass that drained both buses; a pass that left messages
// waiting is followed at once. A 1 ms pause is too dear here: the pass itself is cheap (two
// non-blocking reads, the clock, the stop check: a few microseconds), but every wake-up from a
// sleep costs the thread about 25 microseconds of context switch on the 2-core build machine (a
// bare 1 ms sleep loop alone takes 2.3 % of a processor there). At 7,600 messages/s with
// recording on, the Qt window's whole process measured 5.8 to 6.2 % of one processor at 1 ms,
// 5.4 to 5.5 % at 2 ms, 4.9 to 5.2 % at 3 ms, 4.6 to 5.1 % at 5 ms and 4.3 to 4.6 % at 10 ms
// (10 to 20 s runs, load average 2.4 to 3.9), of which the benchmark's own load generator took
// 2.2 to 2.7 % and the window thread 0.8 %. 5 ms is the shortest pause that keeps it at or near 5 %.
// In 5 ms a 1 Mbit/s bus carries at most 38 J1939 messages and a J1708 bus one, far below any
// adapter's receive buffer (a 1 ms sleep on Windows lasts 15.6 ms at the default timer
// resolution anyway).
inline constexpr std::chrono::milliseconds kReadPause{5};

struct EngineSettings {
  std::FILE* console = nullptr;  // traces and console lines; null: none at all
  std::chrono::milliseconds lockWait = kLockWait;
  std::size_t readBatch = kDefaultReadBatch;
};

struct EngineContext {
  EngineContext(DisplaySink& displaySink, GridSink& gridSink, Clock& workerClock,
                const rp1210::Rp1210Api& boundApi, std::string recordingPath,
                EngineSettings engineSettings = {});

  DisplaySink& display;
  GridSink& grids;
  Clock& clock;
  const rp1210::Rp1210Api& api;
  EngineSettings settings;

  std::unique_ptr<DiagnosticStore> store = std::make_unique<DiagnosticStore>();
  BusLock j1939Lock;  // the J1939 tables of the store and the J1939 grids
  BusLock j1587Lock;  // the J1587 tables of the store and the J1587 grids

  std::atomic<int> j1939Client{kNoClient};
  std::atomic<int> j1587Client{kNoClient};
  std::atomic<bool> stop{false};
  std::atomic<int> numberBase{10};
  Recording recording;
  BusLog busLog;  // the replayable recording
  ReadMonitor j1939Reads;
  ReadMonitor j1587Reads;  // the J1708 client's
  // Each bus's time from its messages' stamps (started at Connect, used by the request/read thread).
  StampClock j1939Time;
  StampClock j1587Time;

  std::uint16_t cycleCounter = 0;  // written by the request/read thread only
  std::uint8_t toolSourceAddress = kToolSourceAddress;
  // Whether toolSourceAddress is claimed; without a claimed address no J1939 request is sent.
  // Written by the window thread before the workers start.
  bool addressClaimed = true;
  std::uint8_t toolMid = kToolMid;

  // The processors' outputs for a message of the bus time `nowSeconds` (console lines only when
  // there is a console).
  EngineOutputs Outputs(std::int64_t nowSeconds) {
    return EngineOutputs{display, grids, settings.console, nowSeconds};
  }
  // The primary stream for the trace formatters and senders, which take null for standard
  // output: the console, or a stream that swallows everything.
  std::FILE* TraceStream() const;
};

}  // namespace diag
