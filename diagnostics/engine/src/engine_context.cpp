/*
 * Binds the sinks, clock, API, settings, recording, replay log and per-bus read monitors of one
 * connection into a single context. It also supplies the stream that traces go to and the status
 * message for a lock wait that ran out.
 */
#include "diag/engine_context.h"

#include <utility>

#include "diag/bus_guard.h"
#include "report.h"
#include "rp1210/trace.h"

namespace diag {

EngineContext::EngineContext(DisplaySink& displaySink, GridSink& gridSink, Clock& workerClock,
                             const rp1210::Rp1210Api& boundApi, std::string recordingPath,
                             EngineSettings engineSettings)
    : display(displaySink),
      grids(gridSink),
      clock(workerClock),
      api(boundApi),
      settings(engineSettings),
      recording(std::move(recordingPath), displaySink),
      busLog(displaySink),
      j1939Reads("J1939", displaySink, boundApi),
      j1587Reads("J1708", displaySink, boundApi) {}

// Without a console, traces go to a stream that discards them, so callers never need a null check.
std::FILE* EngineContext::TraceStream() const {
  return settings.console != nullptr ? settings.console : rp1210::DiscardStream();
}

// The bus is told apart by the lock's address, and any lock other than j1939Lock is named J1587.
// The message states the configured wait in milliseconds and the piece of work skipped.
void ReportLockTimeout(EngineContext& context, const BusLock& lock, const char* what) {
  detail::AppendFormatted(context.display, Display::Status,
                          "%s lock not obtained within %lld ms: %s skipped.",
                          &lock == &context.j1939Lock ? "J1939" : "J1587",
                          static_cast<long long>(context.settings.lockWait.count()), what);
}

}  // namespace diag
