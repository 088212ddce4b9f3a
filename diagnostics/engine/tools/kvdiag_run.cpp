/*
 * Runs one live kvdiag session. It builds a DiagnosticSession that reports into a GridModel and a
 * console display, picks the vendor and device entries, opens any recording and bus log, connects,
 * then waits in slices until the time limit or an interrupt. Teardown follows a fixed order:
 * disconnect, close the recording and log, refresh and print the grids, print each bus's read
 * summary and any skipped replay lines, then Exit. The exit status is chosen last: lost messages
 * first, then a recording failure, then skipped lines.
 */
#include "kvdiag_run.h"

#include <cstdint>
#include <string>
#include <vector>

#include "buslogs/skipped_lines.h"
#include "console_display.h"
#include "diag/session.h"
#include "grid_model.h"
#include "grid_output.h"
#include "rp1210/text_ops.h"

namespace kvdiag {
namespace {

// An interrupt is noticed within one slice; --seconds 5 waits 50 slices.
constexpr std::chrono::milliseconds kWaitSlice{100};

// Vendor names compare by their first word in upper case, so the case of --vendor does not matter.
std::string FirstWord(std::string text) {
  rp1210::TrimToFirstWord(text);
  rp1210::UpperCase(text);
  return text;
}

std::string FirstField(std::string text) {
  rp1210::TrimToFirstField(text);
  return text;
}

void PrintReadSummary(std::FILE* err, const char* bus, const diag::ReadSummary& summary) {
  const auto count = [](std::uint64_t n) { return static_cast<unsigned long long>(n); };
  std::string errors;
  // `errors` includes the loss notices, so they are subtracted: 5 errors with 3 notices print ", 2
  // read errors".
  if (const std::uint64_t other = summary.errors - summary.lossNotices; other > 0) {
    errors = ", " + std::to_string(other) + (other == 1 ? " read error" : " read errors");
  }
  // Three cases: no loss, a loss with the adapter's count, or loss notices without a count.
  if (!summary.LostMessages()) {
    std::fprintf(err, "kvdiag: %s: %llu messages read, none lost%s.\n", bus, count(summary.read),
                 errors.c_str());
  } else if (summary.lost) {
    std::fprintf(err, "kvdiag: %s: %llu messages read, %llu lost (the adapter's count)%s.\n", bus,
                 count(summary.read), count(*summary.lost), errors.c_str());
  } else {
    std::fprintf(
        err, "kvdiag: %s: %llu messages read; the adapter reported a loss %llu %s and gives no count%s.\n",
        bus, count(summary.read), count(summary.lossNotices), summary.lossNotices == 1 ? "time" : "times",
        errors.c_str());
  }
}

}  // namespace

int RunKvdiag(const Options& options, const RunStreams& streams, diag::Clock& clock,
              const std::atomic<bool>& interrupted) {
  GridModel grids;
  ConsoleDisplay display(streams.err);
  // Traces appear only in plain text mode, so that with --json standard output holds just the JSON
  // object.
  const bool tracesShown = !options.quiet && !options.json;

  diag::SessionOptions sessionOptions;
  sessionOptions.rp1210Directory = options.dir;
  sessionOptions.console = tracesShown ? streams.out : nullptr;
  // Configuration reports follow the traces to standard output; otherwise they go to the status
  // stream, keeping standard output for the grids.
  std::FILE* reports = tracesShown ? streams.out : streams.err;
  sessionOptions.configReport = [reports](const std::string& text) { std::fputs(text.c_str(), reports); };
  sessionOptions.clock = &clock;
  diag::DiagnosticSession session(display, grids, sessionOptions);

  const std::vector<std::string>& vendors = session.Initialise();
  if (vendors.empty()) return 1;
  const std::string wanted = FirstWord(options.vendor);
  std::string vendorEntry;
  for (const std::string& entry : vendors) {
    // The last entry whose first word matches is the one used.
    if (FirstWord(entry) == wanted) vendorEntry = entry;
  }
  if (vendorEntry.empty()) {
    std::string offered;
    for (const std::string& entry : vendors) offered += (offered.empty() ? "" : ", ") + FirstWord(entry);
    std::fprintf(streams.err, "kvdiag: vendor %s is not offered (offered: %s)\n", options.vendor.c_str(),
                 offered.c_str());
    return 1;
  }

  const std::vector<std::string> devices = session.DeviceEntries(vendorEntry);
  // With --device given and no entry whose first field matches, the raw id text is passed to
  // Connect as the device entry.
  std::string deviceEntry = options.device;
  if (options.device.empty()) {
    if (devices.empty()) {
      std::fprintf(streams.err, "kvdiag: vendor %s lists no devices\n", wanted.c_str());
      return 1;
    }
    deviceEntry = devices[diag::DiagnosticSession::PreferredDeviceIndex(devices)];
  } else {
    for (const std::string& entry : devices) {
      if (FirstField(entry) == options.device) deviceEntry = entry;
    }
  }

  // A recording asked for and impossible is not worth a run: the reason is on the status stream.
  if (!options.record.empty()) {
    // The path is set before recording is switched on, since the switch opens that file.
    session.SetRecordingPath(options.record);
    if (!session.SetRecording(true)) return kExitRecordingFailed;
  }
  if (!options.log.empty() && !session.SetBusLog(true, options.log)) return kExitRecordingFailed;
  const auto result = session.Connect(vendorEntry, deviceEntry);
  if (result != diag::DiagnosticSession::ConnectResult::Connected) {
    // A worker that cannot start gives 3; any other connect failure gives 1.
    return result == diag::DiagnosticSession::ConnectResult::ThreadStartFailed ? 3 : 1;
  }

  // -1 means no limit. With --seconds 0 the wait condition is false at once, so the run
  // disconnects straight after connecting.
  const long long limitMs = options.seconds ? *options.seconds * 1000LL : -1;
  // `waited` adds up the requested sleeps, not measured time.
  for (long long waited = 0; !interrupted && (limitMs < 0 || waited < limitMs);
       waited += kWaitSlice.count()) {
    clock.Sleep(kWaitSlice);
  }

  // Disconnect, then close the recording and the bus log, then refresh the grids, as one fixed
  // sequence before printing.
  session.Disconnect();
  session.SetRecording(false);
  session.SetBusLog(false, {});
  session.RefreshGrids();
  const std::string text = options.json ? GridsAsJson(grids) : GridsAsText(grids);
  std::fflush(streams.out);
  std::fputs(text.c_str(), streams.out);
  std::fflush(streams.out);
  // Read after Disconnect, so the counts cover the whole run.
  const diag::ReadSummary j1939 = session.J1939Reads();
  const diag::ReadSummary j1708 = session.J1708Reads();
  PrintReadSummary(streams.err, "J1939", j1939);
  PrintReadSummary(streams.err, "J1708", j1708);
  const diag::ReplaySkips& skipped = session.LogLinesSkipped();
  if (skipped.lines > 0) {
    std::fprintf(streams.err, "kvdiag: replay log: %s.\n",
                 buslogs::SkippedLinesSummary(skipped.lines, skipped.first).c_str());
  }
  std::fflush(streams.err);
  session.Exit();
  // Precedence: lost messages (5) over a recording failure (4) over skipped log lines (6).
  if (j1939.LostMessages() || j1708.LostMessages()) return kExitMessagesLost;
  // Checked after SetRecording(false), so a failure while closing the file also counts.
  if (session.RecordingFailed()) return kExitRecordingFailed;
  return skipped.lines > 0 ? kExitLogLinesSkipped : 0;
}

}  // namespace kvdiag
