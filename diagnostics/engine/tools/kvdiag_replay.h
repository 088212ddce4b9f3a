#pragma once
// kvdiag --replay FILE: a recorded log analysed without an adapter. The log (candump with its
// J1708 file beside it, Vector ASC or PEAK TRC, told by its content) is fed to the engine as fast
// as the machine goes, and the same tables as a live session's are printed at the log's last
// moment. With --events one line per change (an ECU first seen, a fault going active or leaving
// the active list, an identification received) goes to the output as it happens, with its log
// time, before the tables (with --json: an "events" array of [time, text] pairs).
//
// Status stream: the processors' status lines (unless --quiet), then the summary:
//   kvdiag: drive.log (candump log, with drive.j1708.log): 1790 J1939 messages, 120 J1708 messages.
//   kvdiag: drive.asc (Vector ASC log): 1790 J1939 messages, 0 J1708 messages; 3 lines skipped (not
//   played); the first is drive.asc line 9: an error frame.
// Exit status: 0 when every line was played, 6 when lines were skipped (or the file could not be
// read to its end), 1 when the log cannot be opened.
#include "kvdiag_options.h"
#include "kvdiag_run.h"

namespace kvdiag {

int RunReplay(const Options& options, const RunStreams& streams);

}  // namespace kvdiag
