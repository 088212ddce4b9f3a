#include "kvdiag_run.h"

#include <string>
#include <vector>

#include "console_display.h"
#include "diag/session.h"
#include "grid_model.h"
#include "grid_output.h"
#include "rp1210/text_ops.h"

namespace kvdiag {
namespace {

constexpr std::chrono::milliseconds kWaitSlice{100};

std::string FirstWord(std::string text) {
  rp1210::TrimToFirstWord(text);
  rp1210::UpperCase(text);
  return text;
}

std::string FirstField(std::string text) {
  rp1210::TrimToFirstField(text);
  return text;
}

}  // namespace

int RunKvdiag(const Options& options, const RunStreams& streams, diag::Clock& clock,
              const std::atomic<bool>& interrupted) {
  GridModel grids;
  ConsoleDisplay display(streams.err);
  const bool tracesShown = !options.quiet && !options.json;

  diag::SessionOptions sessionOptions;
  sessionOptions.rp1210Directory = options.dir;
  sessionOptions.console = tracesShown ? streams.out : nullptr;
  std::FILE* reports = tracesShown ? streams.out : streams.err;
  sessionOptions.configReport = [reports](const std::string& text) { std::fputs(text.c_str(), reports); };
  sessionOptions.clock = &clock;
  diag::DiagnosticSession session(display, grids, sessionOptions);

  const std::vector<std::string>& vendors = session.Initialise();
  if (vendors.empty()) return 1;
  const std::string wanted = FirstWord(options.vendor);
  std::string vendorEntry;
  for (const std::string& entry : vendors) {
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

  if (!options.record.empty()) {
    session.SetRecordingPath(options.record);
    session.SetRecording(true);
  }
  if (!options.log.empty() && !session.SetBusLog(true, options.log)) return 1;
  const auto result = session.Connect(vendorEntry, deviceEntry);
  if (result != diag::DiagnosticSession::ConnectResult::Connected) {
    return result == diag::DiagnosticSession::ConnectResult::ThreadStartFailed ? 3 : 1;
  }

  const long long limitMs = options.seconds ? *options.seconds * 1000LL : -1;
  for (long long waited = 0; !interrupted && (limitMs < 0 || waited < limitMs);
       waited += kWaitSlice.count()) {
    clock.Sleep(kWaitSlice);
  }

  session.Disconnect();
  session.SetRecording(false);
  session.SetBusLog(false, {});
  session.RefreshGrids();
  const std::string text = options.json ? GridsAsJson(grids) : GridsAsText(grids);
  std::fflush(streams.out);
  std::fputs(text.c_str(), streams.out);
  std::fflush(streams.out);
  session.Exit();
  return 0;
}

}  // namespace kvdiag
