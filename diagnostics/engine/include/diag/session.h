#pragma once
// The diagnostics program's connection lifecycle, shared by the window and the console front
// end: the RP1210 configuration (own-reader front end), the bound driver, the two clients, the
// workers, the store with its locks, the settings (number base, recording) and the request
// cycle counter. One session lives for the whole program. Every operation except the store
// inspectors is meant for one thread (the window thread); the workers report through the sinks
// from their own threads.
//
// Status lines (all on the status display):
//   Connect:    "[RP1210_ClientConnect (Device=%d, Protocol=%s)] - Connect SUCCESS." / "... FAILED."
//   Disconnect: "J1939 Client Disconnected...", then "J1708 Client Disconnected..."
//   Clear:      "J1939 Fault Clear Request Sent for ECU (%d)." / "J1587 Fault Clear Request Sent for ECU
//   (%d)." Start-up:   the configuration's file-level messages; without a supported driver the two
//               lines "Neither ... drivers are installed." and "Please install a set of RLX drivers
//               and try again...".
//   Replay:     after a Connect to an adapter that replays a log and skips some of its lines,
//               "Replay log: 50 lines skipped (not played); the first is drive.log line 2: ...".
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diag/bus_guard.h"
#include "diag/clock.h"
#include "diag/engine_context.h"
#include "diag/sinks.h"
#include "diag/store.h"
#include "diag/workers.h"

namespace rp1210 {
class Rp1210Config;
}

namespace diag {

struct SessionOptions {
  // The RP1210 directory; empty: the platform's ($RP1210_DIR, else /rp1210).
  std::string rp1210Directory;
  // Receives bus traces (received and sent), filter reports and the processors' console lines;
  // null: none of them is produced.
  std::FILE* console = stdout;
  // Receives the configuration's per-key reports; empty: standard output.
  std::function<void(const std::string&)> configReport;
  // The recording file used by the first switch-on; empty: "datalog.txt" in the current
  // directory.
  std::string recordingPath;
  // Time for the workers and the pause after each J1587 clear request; null: the system clock.
  Clock* clock = nullptr;
  std::chrono::milliseconds lockWait = kLockWait;
  std::chrono::milliseconds stopWait{10000};
  std::size_t readBatch = kDefaultReadBatch;
};

// The vendor entries the program offers, when the configuration lists their implementations.
inline constexpr std::string_view kVendorEntryRi121032 = "RI121032 - RLX 6 Plus";
inline constexpr std::string_view kVendorEntryRa1210r = "RA1210R - RLX 7";

// Lines of a replayed log that the adapter does not play.
struct ReplaySkips {
  std::uint64_t lines = 0;
  std::string first;  // "drive.log line 2: an 11-bit identifier (J1939 frames have 29-bit ones)"
};

class DiagnosticSession {
 public:
  DiagnosticSession(DisplaySink& display, GridSink& grids, SessionOptions options = {});
  // Runs Exit when it has not run.
  ~DiagnosticSession();
  DiagnosticSession(const DiagnosticSession&) = delete;
  DiagnosticSession& operator=(const DiagnosticSession&) = delete;

  // Page initialisation: loads the configuration and returns the vendor entries offered, in the
  // order "RI121032 - RLX 6 Plus", "RA1210R - RLX 7". Without either, the two status lines are
  // written and the list is empty (Connect stays disabled).
  const std::vector<std::string>& Initialise();
  const std::vector<std::string>& VendorEntries() const { return vendorEntries_; }
  bool CanConnect() const { return !vendorEntries_.empty(); }

  // The device entries of a vendor entry ("150, RLX 6 USB, USB"), a fresh list each time: the
  // window replaces its list with it. Empty when the vendor has no device.
  std::vector<std::string> DeviceEntries(std::string_view vendorEntry) const;
  // The entry the window selects: the first beginning with "150" (ignoring case), else 0.
  static std::size_t PreferredDeviceIndex(const std::vector<std::string>& deviceEntries);

  enum class ConnectResult {
    Connected,
    BindFailed,         // the driver could not be loaded or lacks entry points; nothing called
    J1708Failed,        // no client opened; the driver is unloaded
    J1939Failed,        // the J1708 client was closed again and the driver unloaded
    ThreadStartFailed,  // "Create ... Thread failed." was written; the program ends (code 3)
  };
  // Binds "<first word of the vendor entry>.DLL", opens the J1708 then the J1939 client on the
  // device (the first field of the device entry), opens their filters, claims address 249 (250
  // when another tool holds 249; without either no J1939 request is sent) and starts the
  // workers. A refused client connect is followed by the driver's text for it.
  ConnectResult Connect(std::string_view vendorEntry, std::string_view deviceEntry);
  bool IsConnected() const { return connected_; }
  // The status line of the last Connect that ended in ThreadStartFailed, for the message box the
  // window shows before the program ends.
  const std::string& StartFailure() const { return startFailure_; }
  // Stops the workers (at most the stop wait, reported when they overrun it), disconnects J1939
  // then J1708 and unloads the driver.
  void Disconnect();
  // Disconnect without its status lines, then the configuration is unloaded. Runs once.
  void Exit();

  // Clear requests to every known ECU of the bus (when connected), then the bus's fault table
  // and fault grid are emptied under the bus's lock (J1939: the lamp flags too).
  void ClearJ1939Faults();
  void ClearJ1587Faults();

  // 10: addresses and MIDs as "%d"; anything else as "0x%0X" (from the next grid refresh).
  void SetNumberBase(int base) { context_->numberBase = base; }
  int NumberBase() const { return context_->numberBase; }

  void SetRecordingPath(std::string path) { context_->recording.SetPath(std::move(path)); }
  std::string RecordingPath() const { return context_->recording.Path(); }
  // On opens the path for appending; off writes out and closes the file after any trace being
  // written. Returns whether recording is on: a file that cannot be opened is reported on the
  // status display and leaves it off.
  bool SetRecording(bool on);
  bool RecordingOn() const { return context_->recording.IsOn(); }
  bool RecordingFileOpen() const { return context_->recording.HasFile(); }
  // True once a recording or replay log file could not be opened, written or closed (each said
  // on the status display).
  bool RecordingFailed() const { return context_->recording.Failed() || context_->busLog.Failed(); }
  // Called when a failed write has turned the recording or the replay log off (from the
  // request/read thread, without the file's lock).
  void SetRecordingFailureListener(std::function<void()> listener);

  // What the reads of each bus met since the last Connect: messages read, read errors and lost
  // messages (with the adapter's count where its driver has a statistics call). Complete once
  // Disconnect has returned.
  ReadSummary J1939Reads() const { return context_->j1939Reads.Summary(); }
  ReadSummary J1708Reads() const { return context_->j1587Reads.Summary(); }

  // The lines of its log that the adapter's replay device does not play (damaged lines, frames of
  // other kinds), as the driver told them at the last Connect. Only the virtual adapter's replay
  // tells them (VirtualAdapter_GetReplaySkips, looked up by name); other drivers report none.
  const ReplaySkips& LogLinesSkipped() const { return replaySkips_; }

  // The replayable recording (candump and j1708 lines) into `path`, or off. False when the file
  // cannot be opened: the log is then off, and the reason is on the status display. A write or
  // close that fails is said too, and a failed write turns the log off.
  bool SetBusLog(bool on, const std::string& path);
  bool BusLogOn() const { return context_->busLog.IsOn(); }

  // One refresh of the four fault and component grids, as the print thread does it.
  void RefreshGrids();

  // Runs `inspect` with the store under the bus's lock; false when the lock was not obtained.
  template <typename Inspect>
  bool InspectJ1939(Inspect&& inspect) {
    return WithBusLock(*context_, context_->j1939Lock, "inspection",
                       [&] { inspect(std::as_const(*context_->store)); });
  }
  template <typename Inspect>
  bool InspectJ1587(Inspect&& inspect) {
    return WithBusLock(*context_, context_->j1587Lock, "inspection",
                       [&] { inspect(std::as_const(*context_->store)); });
  }

  // The store's three lamp flags for indicators repainted on a timer: read under the J1939 lock
  // when it is free at once, else the flags read last time, so the window thread never waits for
  // a worker.
  LampFlags CurrentLampFlags();

  int J1708Client() const { return context_->j1587Client; }
  int J1939Client() const { return context_->j1939Client; }
  // The J1939 source address the tool holds, or -1 when it could claim none.
  int ToolSourceAddress() const { return context_->addressClaimed ? context_->toolSourceAddress : -1; }
  const std::string& VendorLibraryName() const { return vendorLibrary_; }

 private:
  void Status(std::string_view line);
  int OpenClient(int deviceId, const char* protocol);
  void ResetReadMonitors();
  void ClaimToolAddress();
  void ReadReplaySkips();
  void StartBusTime(const std::string& vendor);
  void StopWorkers(bool reportOverrun);
  void CloseClients(bool report);

  DisplaySink& display_;
  GridSink& grids_;
  SessionOptions options_;
  std::unique_ptr<rp1210::Rp1210Config> config_;
  std::unique_ptr<EngineContext> context_;
  std::unique_ptr<DiagnosticWorkers> workers_;
  std::vector<std::string> vendorEntries_;
  std::string vendorLibrary_ = "RI121032.DLL";
  std::string startFailure_;
  ReplaySkips replaySkips_;
  LampFlags lamps_;
  bool connected_ = false;
  bool exited_ = false;
};

}  // namespace diag
