// Messages per second through the request/read thread's pass: read from the driver, trace to
// the console stream, the message display and the recording file, decode into the store and the
// grids. The driver is an in-process table that always has the next message of a fixed mix
// waiting, so a pass reads one full batch per connected bus.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_sinks.h"
#include "diag/workers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes J1939(std::uint32_t pgn, std::uint8_t source, Bytes data) {
  Bytes m = {0,
             0,
             0x10,
             0,
             static_cast<std::uint8_t>(pgn),
             static_cast<std::uint8_t>(pgn >> 8),
             static_cast<std::uint8_t>(pgn >> 16),
             6,
             source,
             255};
  m.insert(m.end(), data.begin(), data.end());
  return m;
}

Bytes J1708(std::uint8_t mid, Bytes parameters) {
  Bytes m = {0, 0, 0x10, 0, mid};
  m.insert(m.end(), parameters.begin(), parameters.end());
  return m;
}

// A second of a running truck, roughly: engine speed most often, then vehicle speed and fuel
// economy, the once-a-second values and one fault message.
std::vector<Bytes> J1939Mix() {
  std::vector<Bytes> mix;
  for (int i = 0; i < 50; ++i) mix.push_back(J1939(61444, 0, {0xF0, 0x7D, 0x7D, 0x80, 0x3E, 0, 0xF0, 0x7D}));
  for (int i = 0; i < 10; ++i) mix.push_back(J1939(65265, 0, {0xFF, 0x00, 0x64, 0, 0, 0, 0, 0}));
  for (int i = 0; i < 10; ++i) mix.push_back(J1939(65266, 0, {0x64, 0x00, 0x00, 0x04, 0x00, 0x06, 250, 125}));
  for (int i = 0; i < 10; ++i) mix.push_back(J1939(61445, 3, {0, 0, 0, 0, 'D', '1', 'D', '1'}));
  for (int i = 0; i < 4; ++i) mix.push_back(J1939(65263, 0, {0, 0, 0, 100, 0, 0, 0, 0}));
  mix.push_back(J1939(65262, 0, {130, 0, 0, 0, 0, 0, 0, 0}));
  mix.push_back(J1939(65271, 0, {0, 0, 0x18, 0x01, 0x14, 0x01, 0xF0, 0x00}));
  mix.push_back(J1939(65276, 23, {0, 200, 0, 0, 0, 0, 250, 0}));
  mix.push_back(J1939(65198, 11, {100, 90, 80, 70, 60, 50, 0x01, 0xFF}));
  mix.push_back(J1939(65272, 3, {0, 0, 0, 50, 0x20, 0x25, 0, 0}));
  mix.push_back(J1939(65226, 0, {0x44, 0x00, 0x6E, 0x00, 0x03, 0x05, 0x64, 0x00, 0x04, 0x01}));
  mix.push_back(J1939(65226, 3, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  mix.push_back(J1939(65280, 33, {1, 2, 3, 4, 5, 6, 7, 8}));
  mix.push_back(J1939(59904, 23, {0xEC, 0xFE, 0x00}));
  mix.push_back(J1939(65217, 23, {0x40, 0x0D, 0x03, 0x00, 0xD0, 0x07, 0x00, 0x00}));
  return mix;
}

std::vector<Bytes> J1587Mix() {
  return {
      J1708(128, {84, 100, 190, 0x70, 0x17}),
      J1708(128, {84, 100, 190, 0x70, 0x17}),
      J1708(128, {110, 194, 100, 80}),
      J1708(130, {177, 0xD8, 0xFF, 127, 50}),
      J1708(128, {194, 5, 110, 0xA3, 4, 1, 0x34}),
      J1708(140, {168, 0x14, 0x01, 96, 160}),
  };
}

// The driver: client 0 is J1708, client 1 is J1939; every read returns the next message of the
// bus's mix.
struct Mixes {
  std::vector<Bytes> bus[2];
  std::size_t next[2] = {0, 0};
};
Mixes* mixes = nullptr;

short Read(short client, char* buffer, short size, short) {
  auto& list = mixes->bus[client];
  const Bytes& m = list[mixes->next[client]++ % list.size()];
  if (m.size() > static_cast<std::size_t>(size)) return 0;
  std::memcpy(buffer, m.data(), m.size());
  return static_cast<short>(m.size());
}

class FrozenClock final : public diag::Clock {
 public:
  std::int64_t NowSeconds() override { return 0; }
  void Sleep(std::chrono::milliseconds) override {}
};

void RunPasses(benchmark::State& state, bool j1939, bool j1587, bool record) {
  Mixes local{{J1587Mix(), J1939Mix()}, {0, 0}};
  mixes = &local;
  rp1210::Rp1210Api api;
  api.RP1210_ReadMessage = &Read;
  bench::ModelSinks sinks;
  FrozenClock clock;
  const std::string recordPath = (std::filesystem::temp_directory_path() /
                                  ("kv-bench-record-" + std::to_string(std::random_device{}()) + ".txt"))
                                     .string();
  diag::EngineContext context(sinks, sinks, clock, api, recordPath, diag::EngineSettings{});
  context.j1587Client = j1587 ? 0 : diag::kNoClient;
  context.j1939Client = j1939 ? 1 : diag::kNoClient;
  if (record) context.recording.SwitchOn();
  diag::DiagnosticWorkers workers(context);
  workers.BeginRequestRead();
  for (auto _ : state) workers.RequestReadPass();
  const std::int64_t perPass =
      static_cast<std::int64_t>(context.settings.readBatch) * ((j1939 ? 1 : 0) + (j1587 ? 1 : 0));
  state.SetItemsProcessed(state.iterations() * perPass);
  context.recording.SwitchOff();
  std::filesystem::remove(recordPath);
  mixes = nullptr;
}

void BM_J1939Mix(benchmark::State& state) {
  RunPasses(state, true, false, false);
}
void BM_J1939MixRecorded(benchmark::State& state) {
  RunPasses(state, true, false, true);
}
void BM_J1587Mix(benchmark::State& state) {
  RunPasses(state, false, true, false);
}
void BM_J1587MixRecorded(benchmark::State& state) {
  RunPasses(state, false, true, true);
}
void BM_BothBusesRecorded(benchmark::State& state) {
  RunPasses(state, true, true, true);
}

BENCHMARK(BM_J1939Mix);
BENCHMARK(BM_J1939MixRecorded);
BENCHMARK(BM_J1587Mix);
BENCHMARK(BM_J1587MixRecorded);
BENCHMARK(BM_BothBusesRecorded);

}  // namespace
