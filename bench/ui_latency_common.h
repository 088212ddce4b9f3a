#pragma once
// What the two window latency benchmarks (ui_latency.cpp for the Qt window, ui_latency_win32.cpp
// for the Win32 one) share: their options, the lateness and busy-time figures of the probe, the
// timing of the tab switches and the closing check that no message was lost. Each keeps only
// what its window system does differently: its clocks, its event loop and the window itself.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "flood_check.h"
#include "platform/platform.h"
#include "rp1210/text_ops.h"
#include "virtual_adapter/virtual_adapter.h"

namespace bench {

struct LatencyOptions {
  unsigned rate = 10000;  // J1939 messages per second
  int seconds = 20;       // each half of the run
  bool switchTabs = true;
};

// Parses "--rate N --seconds S --switch-tabs 0|1"; nullopt (after the usage line) on anything else.
inline std::optional<LatencyOptions> ParseLatencyOptions(int argc, char** argv) {
  LatencyOptions options;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    const char* text = i + 1 < argc ? argv[i + 1] : "";
    std::optional<long long> value;
    if (option == "--rate" && (value = rp1210::ParseWholeNumber(text, 1, 1'000'000))) {
      options.rate = static_cast<unsigned>(*value);
    } else if (option == "--seconds" && (value = rp1210::ParseWholeNumber(text, 1, 3600))) {
      options.seconds = static_cast<int>(*value);
    } else if (option == "--switch-tabs" && (value = rp1210::ParseWholeNumber(text, 0, 1))) {
      options.switchTabs = *value != 0;
    } else {
      std::fprintf(stderr, "usage: %s [--rate 1..1000000] [--seconds 1..3600] [--switch-tabs 0|1]\n",
                   argv[0]);
      return std::nullopt;
    }
  }
  return options;
}

// The probe's figures: how late each tick came, and how long the window thread worked between
// two ticks.
struct Latency {
  std::vector<double> late;  // ms each tick came after its due time
  std::vector<double> busy;  // ms of the window thread's CPU time between two ticks

  static void Line(const char* what, const char* kind, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
      return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
    };
    std::printf("%-24s %-5s ticks %6zu   p50 %6.2f ms   p99 %6.2f ms   p99.9 %6.2f ms   max %6.2f ms\n", what,
                kind, values.size(), at(0.5), at(0.99), at(0.999), values.back());
  }
  void Report(const char* what) const {
    Line(what, "late", late);
    Line(what, "busy", busy);
  }
};

// The slowest tab switch (showing another page and bringing its views up to date), apart from
// the probe's ticks around it.
struct TabSwitches {
  int count = 0;
  double longestMs = 0;
  double longestCpuMs = 0;
  void Add(double wallMs, double cpuMs) {
    ++count;
    longestMs = std::max(longestMs, wallMs);
    longestCpuMs = std::max(longestCpuMs, cpuMs);
  }
  void Report() const {
    if (count == 0) return;
    std::printf("tab switches: %d, the longest %.2f ms (%.2f ms of the window thread's CPU)\n", count,
                longestMs, longestCpuMs);
  }
};

// The driver's statistics of a connected client, asked from the loaded driver itself.
inline VirtualAdapterStatistics DriverStatistics(const std::string& driverPath, int client) {
  VirtualAdapterStatistics stats{};
  platform::DynamicLibrary driver;
  if (driver.Open(driverPath)) {
    auto getStats =
        reinterpret_cast<fxVirtualAdapter_GetStatistics>(driver.Symbol("VirtualAdapter_GetStatistics"));
    if (getStats != nullptr) getStats(static_cast<short>(client), &stats);
  }
  return stats;
}

// Prints what the driver produced and the recording kept; true when no message was lost.
inline bool ReportCompleteness(const VirtualAdapterStatistics& stats, const std::string& recording) {
  const FileCount file = CountRecording(recording);
  std::printf("driver: produced %llu, queued %llu, read %llu, dropped %llu\n", stats.produced, stats.queued,
              stats.read, stats.dropped);
  std::printf("recording: %llu \"Rx J1939\" traces, sequence %llu..%llu, %llu missing, %llu out of order\n",
              static_cast<unsigned long long>(file.traces), static_cast<unsigned long long>(file.first),
              static_cast<unsigned long long>(file.next == 0 ? 0 : file.next - 1),
              static_cast<unsigned long long>(file.gaps), static_cast<unsigned long long>(file.repeats));
  const bool complete = stats.dropped == 0 && file.Unbroken() && file.traces >= stats.read;
  std::printf("%s\n", complete ? "every message was recorded" : "MESSAGES WERE LOST");
  return complete;
}

}  // namespace bench
