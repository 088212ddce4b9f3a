// kvdiag against the virtual adapter's load generator on the real clock, as a user runs it:
//   kvdiag --dir DIR --device 153 --seconds 10 --quiet [--record FILE]
// Per rate it reports kvdiag's exit status (0: every message kept, 5: loss reported), what its
// loss summary says (messages read and lost by the adapter's count), and, with recording, what
// the recording file holds: the generator numbers its messages 0, 1, 2, ..., so "gaps" counts
// the numbers missing between the first and the last recorded message and "unbroken" is 1 when
// none is missing, repeated or out of order.
//
// The machine's load matters: other processes take the processor from the reader and the
// generator alike. Note `uptime` with the figures.
#include <benchmark/benchmark.h>

// Built without the virtual adapter, this executable has no benchmarks.
#ifdef KV_VIRTUAL_ADAPTER

#include <atomic>
#include <cstdio>
#include <string>

#include "diag/clock.h"
#include "flood_check.h"
#include "flood_directory.h"
#include "kvdiag_run.h"

namespace {

// kvdiag's status stream, kept to read its loss summary back.
class CapturedStream {
 public:
  CapturedStream() : file_(std::tmpfile()) {}
  ~CapturedStream() {
    if (file_ != nullptr) std::fclose(file_);
  }
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;
  std::FILE* stream() const { return file_ != nullptr ? file_ : stderr; }
  std::string Text() const {
    std::string text;
    if (file_ == nullptr) return text;
    std::rewind(file_);
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) text.append(chunk, n);
    return text;
  }

 private:
  std::FILE* file_;
};

void RunKvdiagFlood(benchmark::State& state, bool record) {
  const long rate = static_cast<long>(state.range(0));
  const long seconds = static_cast<long>(state.range(1));
  bench::FloodDirectory dir(rate);
  kvdiag::Options options;
  options.dir = dir.path();
  options.device = "153";
  options.seconds = seconds;
  options.quiet = true;
  if (record) options.record = dir.File("datalog.txt");

  int status = -1;
  CapturedStream out;
  CapturedStream err;
  for (auto _ : state) {
    const std::atomic<bool> interrupted{false};
    status = kvdiag::RunKvdiag(options, kvdiag::RunStreams{out.stream(), err.stream()}, diag::DefaultClock(),
                               interrupted);
  }
  const std::string statusText = err.Text();
  unsigned long long read = 0;
  unsigned long long lost = 0;
  const std::size_t summary = statusText.find("kvdiag: J1939: ");
  if (summary == std::string::npos ||
      std::sscanf(statusText.c_str() + summary, "kvdiag: J1939: %llu messages read, %llu lost", &read,
                  &lost) < 1) {
    state.SkipWithError("no loss summary from kvdiag");
    return;
  }
  state.counters["exit_status"] = status;
  state.counters["read"] = static_cast<double>(read);
  state.counters["lost"] = static_cast<double>(lost);
  state.counters["read_per_s"] = static_cast<double>(read) / static_cast<double>(seconds);
  if (record) {
    const bench::FileCount file = bench::CountRecording(options.record);
    state.counters["recorded"] = static_cast<double>(file.traces);
    state.counters["gaps"] = static_cast<double>(file.gaps);
    state.counters["unbroken"] = file.Unbroken() && file.traces == read ? 1 : 0;
  }
}

void BM_KvdiagFloodRecorded(benchmark::State& state) {
  RunKvdiagFlood(state, true);
}
void BM_KvdiagFlood(benchmark::State& state) {
  RunKvdiagFlood(state, false);
}

// {messages per second, seconds}
BENCHMARK(BM_KvdiagFloodRecorded)
    ->Args({100000, 10})
    ->Args({150000, 10})
    ->Args({200000, 10})
    ->Args({250000, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_KvdiagFlood)
    ->Args({200000, 10})
    ->Args({400000, 10})
    ->Args({1000000, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

#endif  // KV_VIRTUAL_ADAPTER
