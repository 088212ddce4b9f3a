// kvdiag: the diagnostics program on the console. Connects to the J1708 and J1939 buses of the
// adapter the window would choose, runs the request schedule, and prints the faults, the ECUs'
// identification and the vehicle values it collected; or, with --replay, reads the same from a
// recorded log without an adapter.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "diag/clock.h"
#include "kvdiag_options.h"
#include "kvdiag_replay.h"
#include "kvdiag_run.h"
#include "platform/platform.h"

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnSignal(int) {
  interrupted = true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::UseUtf8Console();
  std::vector<std::string> args = platform::CommandLineArguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());  // the program's name
  kvdiag::Options options;
  std::string error;
  if (!kvdiag::ParseOptions(args, options, error)) {
    std::fprintf(stderr, "kvdiag: %s\n%s", error.c_str(), kvdiag::kUsage);
    return 2;
  }
  if (!options.replay.empty()) return kvdiag::RunReplay(options, kvdiag::RunStreams{});
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  return kvdiag::RunKvdiag(options, kvdiag::RunStreams{}, diag::DefaultClock(), interrupted);
}
