// End to end through the real session: the virtual adapter's load generator produces J1939
// messages at a fixed rate on the real clock; the session reads, traces, records and decodes
// them for a few seconds. Reported per rate: messages produced, read and lost (the driver's
// statistics count what did not fit its receive queue), and the rate actually read.
//
// The read thread pauses 1 ms only when a pass found the buses drained, so the rate it keeps up
// with is set by the work per message, not by the pause. kvdiag_flood_bench measures the same
// through the console front end, with the recording checked message by message.
#include <benchmark/benchmark.h>

// Built without the virtual adapter, this executable has no benchmarks.
#ifdef KV_VIRTUAL_ADAPTER

#include <chrono>
#include <string>
#include <thread>

#include "bench_sinks.h"
#include "diag/session.h"
#include "flood_directory.h"
#include "platform/platform.h"
#include "virtual_adapter/virtual_adapter.h"

namespace {

void RunFlood(benchmark::State& state, std::size_t readBatch, bool record) {
  const long rate = static_cast<long>(state.range(0));
  const auto seconds = std::chrono::seconds(3);
  bench::FloodDirectory dir(rate);
  bench::ModelSinks sinks;
  diag::SessionOptions options;
  options.rp1210Directory = dir.path();
  options.console = nullptr;
  options.configReport = [](const std::string&) {};
  options.readBatch = readBatch;
  options.recordingPath = dir.path() + "/datalog.txt";
  diag::DiagnosticSession session(sinks, sinks, options);
  session.Initialise();
  if (record) session.SetRecording(true);

  platform::DynamicLibrary driver;
  driver.Open(dir.path() + "/so/ri121032.so");
  const auto statistics =
      reinterpret_cast<fxVirtualAdapter_GetStatistics>(driver.Symbol("VirtualAdapter_GetStatistics"));

  VirtualAdapterStatistics stats{};
  for (auto _ : state) {
    if (session.Connect(bench::kFloodVendorEntry, bench::kFloodDeviceEntry) !=
        diag::DiagnosticSession::ConnectResult::Connected) {
      state.SkipWithError("connect failed");
      return;
    }
    std::this_thread::sleep_for(seconds);
    if (statistics == nullptr || statistics(static_cast<short>(session.J1939Client()), &stats) != 0) {
      state.SkipWithError("no statistics");
    }
    session.Disconnect();
  }
  const double elapsed = std::chrono::duration<double>(seconds).count();
  state.counters["produced"] = static_cast<double>(stats.produced);
  state.counters["read"] = static_cast<double>(stats.read);
  state.counters["lost"] = static_cast<double>(stats.dropped + stats.tooLong);
  // Queued but not yet read when the run ended: how far the reader had fallen behind.
  state.counters["behind"] = static_cast<double>(stats.queued - stats.read);
  state.counters["read_per_s"] = static_cast<double>(stats.read) / elapsed;
  session.SetRecording(false);
}

void BM_SessionFlood(benchmark::State& state) {
  RunFlood(state, diag::kDefaultReadBatch, false);
}
void BM_SessionFloodRecorded(benchmark::State& state) {
  RunFlood(state, diag::kDefaultReadBatch, true);
}

BENCHMARK(BM_SessionFlood)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(150000)
    ->Arg(200000)
    ->Arg(400000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SessionFloodRecorded)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(150000)
    ->Arg(200000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

#endif  // KV_VIRTUAL_ADAPTER
