/*
 * Runs two threads over a shared EngineContext. The first sends periodic requests, reads both
 * buses and processes each message under its bus lock. The second refreshes the component and
 * fault grids about once a second. Both loop until context_.stop is set, then call Finished, which
 * lowers running_ under doneMutex_ and signals doneSignal_. Stop sets the flag and waits for the
 * count to reach zero; only then does it join the threads.
 */
#include "diag/workers.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <system_error>

#include "diag/grid_refresh.h"
#include "diag/j1587.h"
#include "diag/j1939.h"
#include "platform/thread_name.h"
#include "report.h"
#include "rp1210/bytes.h"
#include "rp1210/trace.h"

namespace diag {
namespace {

// The print thread sleeps its second in slices so that a stop is noticed quickly.
constexpr std::chrono::milliseconds kPrintPeriod{1000};
// A period of 1000 ms taken in 50 ms slices is 20 sleeps, so a stop is noticed within about one
// slice.
constexpr std::chrono::milliseconds kPrintSlice{50};

// The RP1210 time stamp that opens every read message.
std::uint32_t StampOf(std::span<const std::uint8_t> message) {
  // Reads the stamp big-endian, unlike the little-endian data fields; a message shorter than four
  // bytes gets stamp 0.
  return message.size() >= 4 ? rp1210::ReadU32BE(message.data()) : 0;
}

}  // namespace

DiagnosticWorkers::DiagnosticWorkers(EngineContext& context) : context_(context) {}

DiagnosticWorkers::~DiagnosticWorkers() {
  // Sets stop and blocks until both threads end; this also covers a Stop whose wait ran out before
  // the threads ended.
  if (requestRead_.joinable() || print_.joinable()) {
    context_.stop = true;
    Join();
  }
}

DiagnosticWorkers::StartResult DiagnosticWorkers::Start() {
  {
    std::lock_guard lock(doneMutex_);
    // Reset so that a second Start counts from zero.
    running_ = 0;
  }
  try {
    {
      std::lock_guard lock(doneMutex_);
      // The count is raised before the thread exists, so a thread that ends at once cannot take it
      // below zero; Finished undoes the raise if creation throws.
      ++running_;
    }
    requestRead_ = std::thread(&DiagnosticWorkers::RequestReadBody, this);
  } catch (const std::system_error&) {
    Finished();
    return StartResult::RequestReadFailed;
  }
  try {
    {
      std::lock_guard lock(doneMutex_);
      ++running_;
    }
    print_ = std::thread(&DiagnosticWorkers::PrintBody, this);
  } catch (const std::system_error&) {
    // The request-read thread is already running at this point and keeps running until a stop.
    Finished();
    return StartResult::PrintFailed;
  }
  return StartResult::Started;
}

bool DiagnosticWorkers::Stop(std::chrono::milliseconds wait) {
  context_.stop = true;
  bool ended = false;
  {
    std::unique_lock lock(doneMutex_);
    // Returns false when the wait runs out; the threads are then left unjoined, and the destructor
    // joins them later.
    ended = doneSignal_.wait_for(lock, wait, [this] { return running_ == 0; });
  }
  if (ended) Join();
  return ended;
}

void DiagnosticWorkers::Join() {
  if (requestRead_.joinable()) requestRead_.join();
  if (print_.joinable()) print_.join();
}

bool DiagnosticWorkers::Running() const {
  std::lock_guard lock(doneMutex_);
  return running_ > 0;
}

void DiagnosticWorkers::Finished() {
  std::lock_guard lock(doneMutex_);
  --running_;
  doneSignal_.notify_all();
}

void DiagnosticWorkers::RequestReadBody() {
  platform::NameCurrentThread("kv-request-read");
  BeginRequestRead();
  bool busy = false;
  while (!context_.stop) {
    // A pass that left messages waiting is followed at once; the pause is for an idle bus.
    if (!busy) context_.clock.Sleep(kReadPause);
    if (context_.stop) break;
    busy = RequestReadPass();
  }
  EndRequestRead();
  Finished();
}

void DiagnosticWorkers::PrintBody() {
  platform::NameCurrentThread("kv-print");
  while (!context_.stop) {
    for (auto slept = std::chrono::milliseconds(0); slept < kPrintPeriod && !context_.stop;
         slept += kPrintSlice) {
      context_.clock.Sleep(kPrintSlice);
    }
    if (context_.stop) break;
    PrintPass();
  }
  Finished();
}

void DiagnosticWorkers::BeginRequestRead() {
  lastCycle_ = context_.clock.NowSeconds();
}

bool DiagnosticWorkers::RequestReadPass() {
  const std::int64_t now = context_.clock.NowSeconds();
  // Runs only after strictly more than five seconds: with lastCycle_ at 100, the next cycle runs
  // at 106.
  if (now > lastCycle_ + 5) {
    lastCycle_ = now;
    RequestCycle();
  }
  const bool j1587Busy = ReadJ1587();
  const bool j1939Busy = ReadJ1939();
  const std::int64_t nowMs = context_.clock.NowMilliseconds();
  // Buses without a client are skipped.
  if (context_.j1587Client != kNoClient) context_.j1587Reads.Poll(nowMs);
  if (context_.j1939Client != kNoClient) context_.j1939Reads.Poll(nowMs);
  context_.recording.FlushIfDue(nowMs);
  context_.busLog.FlushIfDue(nowMs);
  return j1587Busy || j1939Busy;
}

void DiagnosticWorkers::EndRequestRead() {
  const std::int64_t nowMs = context_.clock.NowMilliseconds();
  if (context_.j1587Client != kNoClient) context_.j1587Reads.Finish(nowMs);
  if (context_.j1939Client != kNoClient) context_.j1939Reads.Finish(nowMs);
  context_.recording.Flush();
  context_.busLog.Flush();
}

template <typename Trace, typename Process>
bool DiagnosticWorkers::Drain(int client, Display display, BusLock& lock, ReadMonitor& monitor, Trace&& trace,
                              Process&& process) {
  if (client == kNoClient) return false;
  std::FILE* console = context_.TraceStream();
  std::size_t messages = 0;
  // At most readBatch messages are read per call, so one busy bus cannot hold up the other for a
  // whole pass.
  for (std::size_t n = 0; n < context_.settings.readBatch; ++n) {
    const short length =
        context_.api.RP1210_ReadMessage(static_cast<short>(client), reinterpret_cast<char*>(buffer_.data()),
                                        static_cast<short>(buffer_.size()), 0);
    // Zero means no message is waiting, so the bus is reported idle.
    if (length == 0) return false;
    if (length < 0) {
      const int code = -length;
      monitor.OnError(code, context_.clock.NowMilliseconds());
      // A loss notice is a one-off: the messages behind it are waiting. Any other error may
      // repeat at every read, so it ends the batch until the next pass.
      if (rp1210::IsLossCode(code)) continue;
      return false;
    }
    monitor.CountRead();
    ++messages;
    // A driver that claims more than the buffer holds is not believed past the buffer's end.
    const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(length), buffer_.size());
    const std::span<const std::uint8_t> message(buffer_.data(), size);
    context_.recording.WithFile([&](std::FILE* file) { trace(client, console, file, message); });
    display == Display::J1939Messages ? context_.busLog.WriteJ1939(message)
                                      : context_.busLog.WriteJ1708(message);
    // Shows trace_, the buffer the trace call above was given, so this line must follow that call.
    context_.display.AppendLine(display, trace_.data());
    // Processing runs under the bus's lock, the same lock PrintPass takes around its grid refresh.
    WithBusLock(context_, lock, "message processing", [&] { process(message); });
  }
  // A driver that answers every read with a loss notice does not keep the thread from pausing.
  return messages > 0;
}

bool DiagnosticWorkers::ReadJ1587() {
  return Drain(
      context_.j1587Client, Display::J1587Messages, context_.j1587Lock, context_.j1587Reads,
      [&](int client, std::FILE* console, std::FILE* file, std::span<const std::uint8_t> message) {
        rp1210::TraceJ1708Rx(client, console, file, message.data(), static_cast<int>(message.size()), true,
                             false, trace_.data(), trace_.size());
      },
      [&](std::span<const std::uint8_t> message) {
        // The bus's own time converter turns the message's leading stamp into seconds before the
        // outputs are built.
        SplitJ1587(*context_.store, context_.Outputs(context_.j1587Time.Seconds(StampOf(message))), message);
      });
}

bool DiagnosticWorkers::ReadJ1939() {
  return Drain(
      context_.j1939Client, Display::J1939Messages, context_.j1939Lock, context_.j1939Reads,
      [&](int client, std::FILE* console, std::FILE* file, std::span<const std::uint8_t> message) {
        rp1210::TraceJ1939Rx(client, console, file, message.data(), static_cast<int>(message.size()), false,
                             trace_.data(), trace_.size());
      },
      [&](std::span<const std::uint8_t> message) {
        ProcessJ1939(*context_.store, context_.Outputs(context_.j1939Time.Seconds(StampOf(message))), message,
                     false);
      });
}

void DiagnosticWorkers::PrintPass() {
  // Read once, so both buses refresh with the same number base within one pass.
  const int base = context_.numberBase;
  if (context_.j1939Client != kNoClient) {
    // Each bus is refreshed under its own lock, the lock Drain takes around message processing.
    WithBusLock(context_, context_.j1939Lock, "grid refresh", [&] {
      RefreshJ1939Components(*context_.store, context_.grids, base);
      RefreshJ1939Faults(*context_.store, context_.grids, base);
    });
  }
  if (context_.j1587Client != kNoClient) {
    WithBusLock(context_, context_.j1587Lock, "grid refresh", [&] {
      RefreshJ1587Components(*context_.store, context_.grids, base);
      RefreshJ1587Faults(*context_.store, context_.grids, base);
    });
  }
}

}  // namespace diag
