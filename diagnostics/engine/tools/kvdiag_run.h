#pragma once
// One kvdiag run: load the configuration as the window does, connect J1708 then J1939, run the
// workers, disconnect, print the grids.
#include <atomic>
#include <cstdio>

#include "diag/clock.h"
#include "kvdiag_options.h"

namespace kvdiag {

struct RunStreams {
  std::FILE* out = stdout;  // traces (unless quiet or JSON), then the grids
  std::FILE* err = stderr;  // status lines
};

// Exit status: 0 after a run, 1 when no connection was made, 3 when a worker could not start.
// `interrupted` ends the run early (SIGINT, SIGTERM). `clock` paces the run and the workers.
int RunKvdiag(const Options& options, const RunStreams& streams, diag::Clock& clock,
              const std::atomic<bool>& interrupted);

}  // namespace kvdiag
