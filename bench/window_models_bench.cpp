// The window-layer models under the traffic of a busy bus: what the request/read thread pays to
// append one trace to a message display, what a view pays to take what changed 20 times a
// second, and what rewriting a grid cell costs when the value did not change (most value cells
// are written again with the same text).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "ui/cell_grid.h"
#include "ui/text_display.h"

namespace {

// A flood message's trace as the J1939 message display receives it (190 characters).
const std::string kTrace =
    "Rx J1939 TS=[    123456] Chan=[ 1] EB=[off] PGN=[65280|0xFF00] PF=[0xFF|255] PS=[PDU2-GE|0x00|  0] "
    "HOW=[N/A] P=[6] SRC=[128] DST=[255] DL=[   8]\n\tDATA-HEX[01][02][03][04][FF][FF][FF][FF]\n";

void BM_AppendTrace(benchmark::State& state) {
  ui::TextDisplayModel display(50000);
  for (auto _ : state) display.AppendLine(kTrace);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTrace.size()));
}
BENCHMARK(BM_AppendTrace);

// 50 ms of a 1 Mbit/s bus (380 traces), then the view's refresh.
void BM_DisplayRefreshAt7600PerSecond(benchmark::State& state) {
  ui::TextDisplayModel display(50000);
  std::uint64_t generation = 0;
  std::size_t size = 0;
  for (auto _ : state) {
    for (int i = 0; i < 380; ++i) display.AppendLine(kTrace);
    ui::TextDisplayModel::Change change = display.ChangeSince(generation, size);
    generation = change.generation;
    size = change.size;
    benchmark::DoNotOptimize(change.text.data());
  }
}
BENCHMARK(BM_DisplayRefreshAt7600PerSecond);

void BM_SetCellUnchanged(benchmark::State& state) {
  ui::CellGridModel grid(16, 7);
  grid.SetCell(1, 1, "1234.5");
  for (auto _ : state) grid.SetCell(1, 1, "1234.5");
}
BENCHMARK(BM_SetCellUnchanged);

}  // namespace
