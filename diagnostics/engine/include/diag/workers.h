#pragma once
// The two worker threads of a connection.
//
// Request/read thread: every 6 seconds at the earliest (the first cycle no sooner than 6 s after
// the start) it sends the request cycle; in every pass it drains the messages waiting on each
// connected bus (at most EngineSettings::readBatch per bus per pass, so neither bus starves the
// other), tracing each to the bus's message display, the console and the recording file and
// handing it to the bus's processor under the bus's lock. It pauses (kReadPause) before a pass unless
// the last pass left messages waiting, so a busy bus is read as fast as the thread can go. A negative
// read result is an error for the bus's ReadMonitor (reported once per burst, with any loss),
// and reading goes on; the recording file is flushed at least every 100 ms.
//
// Print thread: once a second it copies the store into the four fault and component grids
// under the bus's lock.
//
// A lock not obtained within the lock wait skips that piece of work and says so on the status
// display; the store and the grids are never touched without their lock.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "diag/bus_guard.h"
#include "diag/bus_lock.h"
#include "diag/engine_context.h"

namespace diag {

class DiagnosticWorkers {
 public:
  explicit DiagnosticWorkers(EngineContext& context);
  // Stops and joins the threads that still run.
  ~DiagnosticWorkers();
  DiagnosticWorkers(const DiagnosticWorkers&) = delete;
  DiagnosticWorkers& operator=(const DiagnosticWorkers&) = delete;

  enum class StartResult { Started, RequestReadFailed, PrintFailed };
  // Starts the request/read thread, then the print thread.
  StartResult Start();
  // Sets the stop flag and waits at most `wait` for both threads. True when both have ended
  // (they are then joined); false when one still runs.
  bool Stop(std::chrono::milliseconds wait);
  // Waits for the threads without limit (after a Stop that timed out).
  void Join();
  bool Running() const;

  // The steps of the thread bodies, for driving them one at a time.
  void BeginRequestRead();  // the start time counts as the last request cycle
  // A request cycle when due, then both buses drained; true when a bus had more messages
  // waiting than one batch.
  bool RequestReadPass();
  void EndRequestRead();  // error bursts end, the loss counts are taken, the recording flushed
  void RequestCycle();
  bool ReadJ1587();  // true when the batch was full
  bool ReadJ1939();
  void PrintPass();

 private:
  void RequestReadBody();
  void PrintBody();
  void Finished();
  // Reads, traces and processes the messages waiting on one bus (at most one batch); true when
  // the batch was full.
  template <typename Trace, typename Process>
  bool Drain(int client, Display display, BusLock& lock, ReadMonitor& monitor, Trace&& trace,
             Process&& process);

  EngineContext& context_;
  std::int64_t lastCycle_ = 0;
  std::array<std::uint8_t, kReadBufferSize> buffer_{};
  std::array<char, 1000> trace_{};

  std::thread requestRead_;
  std::thread print_;
  mutable std::mutex doneMutex_;
  std::condition_variable doneSignal_;
  int running_ = 0;
};

}  // namespace diag
