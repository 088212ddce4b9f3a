// End to end through the real session: the virtual adapter's load generator produces J1939
// messages at a fixed rate on the real clock; the session reads, traces, records and decodes
// them for a few seconds. Reported per rate: messages produced, read and lost (the driver's
// statistics count what did not fit its receive queue), and the rate actually read.
//
// The one-message-per-pass variant (read batch 1) is the loop that reads one message per bus
// per millisecond pass; it cannot keep up beyond about 1,000 messages a second.
#include <benchmark/benchmark.h>

// Built without the virtual adapter, this executable has no benchmarks.
#ifdef KV_VIRTUAL_ADAPTER

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "bench_sinks.h"
#include "diag/session.h"
#include "platform/platform.h"
#include "virtual_adapter/virtual_adapter.h"

namespace {

namespace fs = std::filesystem;

// A throw-away RP1210 directory with the virtual adapter as RI121032 and one load generator.
class FloodDirectory {
 public:
  explicit FloodDirectory(long rate) {
    path_ = fs::temp_directory_path() / ("kv-flood-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_ / "so");
    fs::copy_file(KV_VIRTUAL_ADAPTER, path_ / "so" / "ri121032.so");
    std::ofstream(path_ / "rp121032.ini") << "[RP1210Support]\r\nAPIImplementations=RI121032\r\n";
    std::ofstream(path_ / "RI121032.INI")
        << "[VendorInformation]\r\nName=Load "
           "generator\r\nTimestampWeight=1000\r\nDevices=153\r\nProtocols=100,101\r\n"
        << "[DeviceInformation153]\r\nDeviceID=153\r\nDeviceDescription=Load generator, "
           "USB\r\nDeviceName=Load\r\n"
        << "DeviceParams=flood=" << rate << "\r\n"
        << "[ProtocolInformation100]\r\nProtocolString=J1939\r\nDevices=153\r\n"
        << "[ProtocolInformation101]\r\nProtocolString=J1708\r\nDevices=153\r\n";
  }
  ~FloodDirectory() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

void RunFlood(benchmark::State& state, std::size_t readBatch, bool record) {
  const long rate = static_cast<long>(state.range(0));
  const auto seconds = std::chrono::seconds(3);
  FloodDirectory dir(rate);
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
    if (session.Connect("RI121032 - RLX 6 Plus", "153, Load generator, USB") !=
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
void BM_SessionFloodOnePerPass(benchmark::State& state) {
  RunFlood(state, 1, false);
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
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SessionFloodOnePerPass)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

#endif  // KV_VIRTUAL_ADAPTER
