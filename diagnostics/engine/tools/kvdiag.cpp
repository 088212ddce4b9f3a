// kvdiag: the diagnostics program on the console. Connects to the J1708 and J1939 buses of the
// adapter the window would choose, runs the request schedule, and prints the faults, the ECUs'
// identification and the vehicle values it collected; or, with --replay, reads the same from a
// recorded log without an adapter.
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "diag/clock.h"
#include "kvdiag_options.h"
#include "kvdiag_replay.h"
#include "kvdiag_run.h"
#include "platform/interrupt_watch.h"
#include "platform/platform.h"

namespace {

std::atomic<bool> interrupted{false};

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
  // A replay reads a file and holds no connection: the signals' own action ends it at once.
  if (!options.replay.empty()) return kvdiag::RunReplay(options, kvdiag::RunStreams{});
  // Ctrl-C and SIGTERM end the run in order (disconnect, tables, summary); a run that cannot end
  // within the watch's grace (a driver call that does not return) is ended there.
  platform::InterruptWatch watch(
      [] { interrupted = true; },
      "kvdiag: interrupted, and the run did not end within a second (a driver call that does not "
      "return?); ended without disconnecting.\n",
      kvdiag::kExitInterrupted);
  return kvdiag::RunKvdiag(options, kvdiag::RunStreams{}, diag::DefaultClock(), interrupted);
}
