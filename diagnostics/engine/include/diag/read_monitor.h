#pragma once
// What the request/read thread learns about one bus's reads, so that no loss goes unsaid.
//
// RP1210_ReadMessage returns a negative RP1210 error code when a read goes wrong; one of them is
// the adapter's notice that its receive queue overflowed and messages were lost. Each error is
// reported on the status display once per burst (a burst of one code ends after a quiet second
// of that code; several codes may have bursts at once) and reading goes on. Lost messages are reported with
// the adapter's own count where its driver gives one (the lost-count function), else as the number of loss
// notices; while a loss goes on the count is repeated at most every 5 seconds, and once more when the burst
// ends.
//
// Status lines (the bus is "J1939" or "J1708"):
//   J1939 read error: ERR_RX_QUEUE_FULL (139) "<driver's text>"; reading goes on.
//   J1939 read error: code 203 "<driver's text>"; reading goes on.
//   J1939 read error ERR_RX_QUEUE_FULL (139) repeated 41 more times.
//   J1939 messages lost: 4321 since connecting (the adapter's count).
//   J1939 messages lost: the adapter reported a loss 3 times; it gives no count.
//
// Threads: Reset by the window thread while the workers are stopped; the other operations by
// the request/read thread; Summary from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "diag/sinks.h"
#include "rp1210/api.h"
#include "rp1210/read_losses.h"

namespace diag {

// The adapter's count of messages it lost for one client since the client connected; nullopt
// when it cannot say (rp1210::AdapterLostCounter).
using LostCountFunction = rp1210::LostCounter;

struct ReadSummary {
  std::uint64_t read = 0;             // messages read
  std::uint64_t errors = 0;           // negative read results
  std::uint64_t lossNotices = 0;      // of those, the ones saying that messages were lost
  std::optional<std::uint64_t> lost;  // the adapter's count, where it gives one
  bool LostMessages() const { return lossNotices > 0 || lost.value_or(0) > 0; }
};

class ReadMonitor {
 public:
  ReadMonitor(std::string bus, DisplaySink& display, const rp1210::Rp1210Api& api);
  ReadMonitor(const ReadMonitor&) = delete;
  ReadMonitor& operator=(const ReadMonitor&) = delete;

  // A new connection: the counts start again. `lostCount` may be empty.
  void Reset(LostCountFunction lostCount);

  void CountRead() { read_.fetch_add(1, std::memory_order_relaxed); }
  // A negative read result, `code` as a positive RP1210 error code.
  void OnError(int code, std::int64_t nowMs);
  // Once per pass: ends a burst after a quiet second; asks the adapter for its count once a
  // second.
  void Poll(std::int64_t nowMs);
  // The read thread ends: the burst ends and the adapter's count is taken a last time.
  void Finish(std::int64_t nowMs);

  ReadSummary Summary() const;

 private:
  struct Burst {
    std::int64_t lastMs = 0;
    std::uint64_t repeats = 0;
  };
  void StartBurst(int code, std::int64_t nowMs);
  // Says how often the burst repeated (and the loss it came to); returns the next burst.
  std::map<int, Burst>::iterator EndBurst(std::map<int, Burst>::iterator burst, std::int64_t nowMs);
  void ReportLossIfGrown(std::int64_t nowMs, bool now);

  const std::string bus_;
  DisplaySink& display_;
  const rp1210::Rp1210Api& api_;
  LostCountFunction lostCount_;

  std::atomic<std::uint64_t> read_{0};
  std::atomic<std::uint64_t> errors_{0};
  std::atomic<std::uint64_t> lossNotices_{0};
  std::atomic<std::uint64_t> lost_{0};
  std::atomic<bool> lostCounted_{false};

  // The request/read thread's own.
  std::map<int, Burst> bursts_;  // by code
  std::int64_t nextCountMs_ = 0;
  std::uint64_t reportedLoss_ = 0;
  std::optional<std::int64_t> lastLossReportMs_;
};

}  // namespace diag
