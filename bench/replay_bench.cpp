// kvdiag --replay on a log of about a million frames, end to end as a user runs it (read the
// file, tell its format, parse every line, reassemble transport sequences, decode J1939 and J1587
// into faults, identification and values, fill the tables, print them), and in the same run
// Wireshark's reader with its J1939 dissector on the same file:
//   tshark -r LOG -d can.subdissector,j1939
// The log is the recorded capture of simulator/data (1,815 frames of 186 s) repeated with its
// time stamps shifted, 551 times (1,000,065 frames) and twice that. The replay's largest
// resident set (max_rss_MB) is the same for both lengths when its memory does not grow with the
// log; tshark keeps every frame and grows.
//
// Run by hand: build/bin/replay_bench (and note `uptime`: the machine's load matters). Rates are of
// the wall clock, for both.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kvdiag_replay.h"

namespace {

constexpr int kRepeats = 551;

// The capture, repeated `repeats` times, each round 100 ms after the end of the one before.
std::string MakeLog(int repeats) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kv-replay-bench-" + std::to_string(repeats) + ".log"))
          .string();
  if (std::filesystem::exists(path)) return path;
  std::ifstream capture(KV_CAPTURE);
  std::vector<std::pair<std::uint64_t, std::string>> lines;
  std::string line;
  while (std::getline(capture, line)) {
    unsigned long long seconds = 0;
    unsigned long long micros = 0;
    const std::size_t close = line.find(')');
    if (close == std::string::npos || std::sscanf(line.c_str(), "(%llu.%llu)", &seconds, &micros) != 2)
      continue;
    lines.emplace_back(seconds * 1'000'000 + micros, line.substr(close + 1));
  }
  const std::uint64_t round = lines.back().first - lines.front().first + 100'000;
  std::FILE* out = std::fopen(path.c_str(), "w");
  for (int r = 0; r < repeats; ++r) {
    for (const auto& [time, rest] : lines) {
      const std::uint64_t t = time + static_cast<std::uint64_t>(r) * round;
      std::fprintf(out, "(%" PRIu64 ".%06" PRIu64 ")%s\n", t / 1'000'000, t % 1'000'000, rest.c_str());
    }
  }
  std::fclose(out);
  return path;
}

std::uint64_t Frames(int repeats) {
  std::ifstream capture(KV_CAPTURE);
  std::uint64_t n = 0;
  std::string line;
  while (std::getline(capture, line)) n += line.empty() ? 0 : 1;
  return n * static_cast<std::uint64_t>(repeats);
}

double MaxRssMb(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void KvdiagReplay(benchmark::State& state) {
  const int repeats = static_cast<int>(state.range(0));
  const std::string log = MakeLog(repeats);
  kvdiag::Options options;
  options.replay = log;
  options.quiet = true;
  std::FILE* devnull = std::fopen("/dev/null", "w");
  int status = 0;
  for (auto _ : state) status = kvdiag::RunReplay(options, kvdiag::RunStreams{devnull, devnull});
  std::fclose(devnull);
  const std::uint64_t frames = Frames(repeats);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames_per_second"] = benchmark::Counter(
      static_cast<double>(frames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["exit_status"] = status;
  state.counters["max_rss_MB"] = MaxRssMb(RUSAGE_SELF);
}

void TsharkSummary(benchmark::State& state) {
  const int repeats = static_cast<int>(state.range(0));
  const std::string log = MakeLog(repeats);
  const std::string command = "tshark -r '" + log + "' -d can.subdissector,j1939 >/dev/null 2>&1";
  int status = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    status = std::system(command.c_str());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  const std::uint64_t frames = Frames(repeats);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames_per_second"] = benchmark::Counter(
      static_cast<double>(frames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["exit_status"] = status;
  state.counters["max_rss_MB"] = MaxRssMb(RUSAGE_CHILDREN);
}

}  // namespace

BENCHMARK(KvdiagReplay)->Arg(kRepeats)->Arg(2 * kRepeats)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(TsharkSummary)->Arg(kRepeats)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
