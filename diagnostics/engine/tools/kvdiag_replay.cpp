/*
 * Plays a recorded log through diag::LogReplay into a fresh store and GridModel, then prints the
 * grids and a summary. Frames are read one at a time, and EventLines gets each frame's time before
 * the frame is fed, so any event it raises carries that log time. Event lines are printed at once
 * as text or gathered for the JSON object. After the last frame the fault and component grids are
 * refreshed once. Counts, skipped lines and any read problem then go to the error stream.
 */
#include "kvdiag_replay.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "buslogs/log_files.h"
#include "buslogs/recorded_log.h"
#include "console_display.h"
#include "diag/grid_refresh.h"
#include "diag/log_replay.h"
#include "event_lines.h"
#include "grid_model.h"
#include "grid_output.h"

namespace kvdiag {
namespace {

// The sink used with --quiet, so the processors' status lines are dropped.
class DiscardDisplay final : public diag::DisplaySink {
 public:
  void AppendLine(diag::Display, std::string_view) override {}
};

}  // namespace

int RunReplay(const Options& options, const RunStreams& streams) {
  buslogs::RecordedLog log;
  std::string error;
  if (!log.Open(options.replay, options.replay, error)) {
    std::fprintf(streams.err, "kvdiag: %s\n", error.c_str());
    // An unopenable log ends the run before any output.
    return 1;
  }
  GridModel grids;
  ConsoleDisplay console(streams.err);
  DiscardDisplay discard;
  diag::DisplaySink& display = options.quiet ? static_cast<diag::DisplaySink&>(discard) : console;
  std::vector<std::pair<std::string, std::string>> events;
  // In text mode each event prints at once, so the event lines come before the tables; with JSON
  // they are held for GridsAsJson.
  EventLines eventLines([&](std::string time, std::string text) {
    if (options.json) {
      events.emplace_back(std::move(time), std::move(text));
    } else {
      std::fprintf(streams.out, "%s  %s\n", time.c_str(), text.c_str());
    }
  });
  const auto store = std::make_unique<diag::DiagnosticStore>();
  // The event sink is passed only with --events.
  diag::LogReplay replay(*store, display, grids, options.events ? &eventLines : nullptr);

  buslogs::LogFrame frame;
  while (log.Next(frame)) {
    // Must precede Feed so that events raised by this frame are stamped with its time.
    eventLines.SetTime(frame.timeUs);
    replay.Feed(frame);
  }
  // What the print thread would show at the log's last moment.
  diag::RefreshJ1939Components(*store, grids, 10);
  diag::RefreshJ1939Faults(*store, grids, 10);
  diag::RefreshJ1587Components(*store, grids, 10);
  diag::RefreshJ1587Faults(*store, grids, 10);
  // In text mode, a blank line separates the event lines from the first table.
  if (options.events && !options.json) std::fputs("\n", streams.out);
  std::fputs(
      (options.json ? GridsAsJson(grids, options.events ? &events : nullptr) : GridsAsText(grids)).c_str(),
      streams.out);
  std::fflush(streams.out);

  const diag::LogReplayCounts& counts = replay.Counts();
  const buslogs::SkippedLines skipped = log.Skipped();
  std::string summary = options.replay + " (" + std::string(log.Format().description) +
                        (log.HasJ1708File() ? ", with " + buslogs::J1708LogPathFor(options.replay) : "") +
                        "): " + std::to_string(counts.j1939Messages) + " J1939 messages, " +
                        std::to_string(counts.j1708Messages) + " J1708 messages";
  if (skipped.count > 0) summary += "; " + buslogs::SkippedLinesSummary(skipped.count, skipped.First());
  std::fprintf(streams.err, "kvdiag: %s.\n", summary.c_str());
  const std::string problem = log.Problem();
  if (!problem.empty())
    std::fprintf(streams.err, "kvdiag: %s; the rest of it is not played.\n", problem.c_str());
  std::fflush(streams.err);
  // A read problem alone also gives kExitLogLinesSkipped, even when no line was counted as
  // skipped.
  return skipped.count > 0 || !problem.empty() ? kExitLogLinesSkipped : 0;
}

}  // namespace kvdiag
