#pragma once
// One kvdiag run: load the configuration as the window does, connect J1708 then J1939, run the
// workers, disconnect, print the grids.
#include <atomic>
#include <cstdio>

#include "diag/clock.h"
#include "kvdiag_options.h"

namespace kvdiag {

inline constexpr int kExitRecordingFailed = 4;
inline constexpr int kExitMessagesLost = 5;
inline constexpr int kExitLogLinesSkipped = 6;
// Ctrl-C or SIGTERM, and the run could not end in order within the interrupt watch's grace.
inline constexpr int kExitInterrupted = 130;

struct RunStreams {
  std::FILE* out = stdout;  // traces (unless quiet or JSON), then the grids
  std::FILE* err = stderr;  // status lines
};

// Exit status: 0 after a run that kept every message, 1 when no connection was made, 3 when a
// worker could not start, 4 when the recording file or the replay log could not be opened (the
// run does not start), written or closed, 5 when messages were lost (read errors saying so, or
// the adapter's count), 6 when the adapter replays a log and skips lines of it (the first
// applies of 5, 4 and 6; kvdiag --replay uses 6 as well, see kvdiag_replay.h).
// At the end a loss summary, one line per bus, goes to the status stream:
//   kvdiag: J1939: 1500000 messages read, none lost.
//   kvdiag: J1939: 1203456 messages read, 796544 lost (the adapter's count).
//   kvdiag: J1939: 1234 messages read; the adapter reported a loss 3 times and gives no count.
// with ", 2 read errors" before the full stop when reads failed otherwise, and when the adapter's
// replay skipped lines of its log:
//   kvdiag: replay log: 50 lines skipped (not played); the first is drive.log line 2: ...
// `interrupted` ends the run early, in order (SIGINT, SIGTERM; the status is then that of the run
// so far). `clock` paces the run and the workers.
int RunKvdiag(const Options& options, const RunStreams& streams, diag::Clock& clock,
              const std::atomic<bool>& interrupted);

}  // namespace kvdiag
