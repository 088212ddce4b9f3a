/*
 * Drives one RP1210 diagnostic session. It loads the driver configuration, lists the vendor and
 * device entries on offer, binds the chosen vendor library, opens a J1708 and a J1939 client on
 * one device, claims a J1939 source address and starts the worker threads that share the
 * EngineContext. Connect needs Initialise first. Disconnect and Exit undo it in the order the
 * workers need: stop them, close the clients, join, then unbind the library. The fault-clear, lamp
 * and grid calls work on the shared store under the bus locks, and each outcome is shown as a
 * status line.
 */
#include "diag/session.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "buslogs/skipped_lines.h"
#include "diag/bus_guard.h"
#include "diag/grid_refresh.h"
#include "diag/j1587.h"
#include "diag/j1939.h"
#include "platform/platform.h"
#include "report.h"
#include "rp1210/api.h"
#include "rp1210/config.h"
#include "rp1210/read_losses.h"
#include "rp1210/sends.h"
#include "rp1210/text_ops.h"
#include "virtual_adapter/virtual_adapter.h"

namespace diag {
namespace {

// Size of the report buffers handed to the driver helpers, whose text is then appended to the
// display.
constexpr std::size_t kTextSize = 1000;
// J1939 global destination, used by the fault clear that goes to every ECU.
constexpr int kGlobalAddress = 255;

// Recording file used when the options give no path: datalog.txt in the process's current
// directory.
std::string DefaultRecordingPath() {
  return platform::JoinPath(platform::CurrentDirectory(), "datalog.txt");
}

// The connect's result counts as a client id only within 0..127; any other value goes to
// ConnectFailureText as the error code.
bool IsClientId(int result) {
  return result >= 0 && result <= 127;
}

// The driver's detail for a failed RP1210_ClientConnect (it has no client id: -1 asks for the
// connect's own detail), else its general text for the code.
std::string ConnectFailureText(const rp1210::Rp1210Api& api, int result) {
  // Zeroed, so a call that succeeds but writes nothing leaves an empty string.
  std::array<char, 256> text{};
  const auto code = static_cast<short>(result);
  if (api.RP1210_GetLastErrorMsg != nullptr) {
    int subCode = 0;
    // Only a success that also has non-empty text is used; anything else falls through to the
    // general message.
    if (api.RP1210_GetLastErrorMsg(code, &subCode, text.data(), -1) == 0 && text[0] != '\0') {
      // strnlen keeps the read inside the buffer, so a driver that fills all 256 bytes with no
      // terminator still yields at most 256 characters.
      return std::string(text.data(), strnlen(text.data(), text.size()));
    }
  }
  // Cleared again because the first call may have left partial text behind.
  text.fill('\0');
  if (api.RP1210_GetErrorMsg != nullptr && api.RP1210_GetErrorMsg(code, text.data()) == 0) {
    return std::string(text.data(), strnlen(text.data(), text.size()));
  }
  // Empty when neither call is bound or both fail; OpenClient then shows no reason line.
  return {};
}

// What the binder writes to its error stream, read back for the status display.
class CapturedStream {
 public:
  // If the temporary file cannot be opened, file_ stays null: stream() then falls back to stderr
  // and Text() returns nothing.
  CapturedStream() : file_(platform::OpenTemporaryFile()) {}
  ~CapturedStream() {
    if (file_ != nullptr) std::fclose(file_);
  }
  // Not copyable, because the object owns the FILE and closes it once in its destructor.
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::FILE* stream() const { return file_ != nullptr ? file_ : stderr; }
  std::string Text() const {
    std::string text;
    if (file_ == nullptr) return text;
    // Rewinds to read back from the start what the binder wrote, 512 bytes at a time until fread
    // returns 0.
    std::rewind(file_);
    std::array<char, 512> chunk;
    std::size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file_)) > 0) text.append(chunk.data(), n);
    return text;
  }

 private:
  std::FILE* file_;
};

// Configuration messages become status lines, and a directory override is served only when the
// options name one. The sink captures display by reference, so the display must outlive the
// configuration object.
rp1210::ConfigHooks MakeHooks(const SessionOptions& options, DisplaySink& display) {
  rp1210::ConfigHooks hooks;
  hooks.report = options.configReport;
  hooks.messageSink = [&display](const std::string& text) { display.AppendLine(Display::Status, text); };
  if (!options.rp1210Directory.empty()) {
    // The directory string is copied into the lambda, so it does not depend on the options living
    // on.
    hooks.directory = [dir = options.rp1210Directory] { return dir; };
  }
  return hooks;
}

EngineSettings MakeSettings(const SessionOptions& options) {
  EngineSettings settings;
  settings.console = options.console;
  settings.lockWait = options.lockWait;
  settings.readBatch = options.readBatch;
  return settings;
}

// The vendor's time stamp unit in microseconds (TimestampWeight, spelled either way, as the
// configuration keeps it); 1000 when it is missing or no positive number.
std::uint32_t TimestampWeightOf(const rp1210::VendorRecord* vendor) {
  // Beyond the existing rule, a value above 1,000,000 also falls back to 1000; a weight of 1 means
  // 1-microsecond units.
  if (vendor == nullptr) return 1000;
  const rp1210::Text& text = vendor->Info(rp1210::VendorKey::TimestampWeight);
  if (!text) return 1000;
  const std::optional<long long> weight = rp1210::ParseWholeNumber(*text, 1, 1'000'000);
  return weight ? static_cast<std::uint32_t>(*weight) : 1000;
}

}  // namespace

// MakeHooks reads the member options_, not the moved-from parameter; this relies on options_ being
// initialised before config_.
DiagnosticSession::DiagnosticSession(DisplaySink& display, GridSink& grids, SessionOptions options)
    : display_(display),
      grids_(grids),
      options_(std::move(options)),
      config_(
          std::make_unique<rp1210::Rp1210Config>(rp1210::FrontEnd::OwnReader, MakeHooks(options_, display))) {
  // A clock from the options wins over DefaultClock. The context keeps the reference, so a
  // supplied clock must outlive the session.
  Clock& clock = options_.clock != nullptr ? *options_.clock : DefaultClock();
  std::string recordingPath =
      options_.recordingPath.empty() ? DefaultRecordingPath() : options_.recordingPath;
  // The context and the workers share config_->api, so they see the binding that Connect makes
  // later.
  context_ = std::make_unique<EngineContext>(display_, grids_, clock, config_->api, std::move(recordingPath),
                                             MakeSettings(options_));
}

// exited_ makes Exit run only once, so destroying a session that was already exited does nothing
// more.
DiagnosticSession::~DiagnosticSession() {
  Exit();
}

void DiagnosticSession::Status(std::string_view line) {
  display_.AppendLine(Display::Status, line);
}

// Reloads the configuration and rebuilds the list on each call. The vendor names are upper-cased,
// so the search for the two supported names ignores case. At most two entries result, RI121032
// first.
const std::vector<std::string>& DiagnosticSession::Initialise() {
  vendorEntries_.clear();
  config_->LoadConfiguration();
  std::string vendors;
  config_->ListVendors(vendors);
  rp1210::UpperCase(vendors);
  if (vendors.find("RI121032") != std::string::npos) vendorEntries_.emplace_back(kVendorEntryRi121032);
  if (vendors.find("RA1210R") != std::string::npos) vendorEntries_.emplace_back(kVendorEntryRa1210r);
  if (vendorEntries_.empty()) {
    Status(
        "Neither \"RI121032 - RLX 6 Plus (and prior RLXs)\" or \"RA1210R - RLX 7\" drivers are installed.");
    Status("Please install a set of RLX drivers and try again...");
  }
  return vendorEntries_;
}

// Splits the matching vendor's '|'-separated device list. Empty pieces are kept, so "a||b" gives
// three entries; an entry naming neither vendor gives none.
std::vector<std::string> DiagnosticSession::DeviceEntries(std::string_view vendorEntry) const {
  std::string devices;
  if (vendorEntry.find("RI121032") != std::string_view::npos) {
    config_->ListDevices("RI121032", devices);
  } else if (vendorEntry.find("RA1210R") != std::string_view::npos) {
    config_->ListDevices("RA1210R", devices);
  }
  std::vector<std::string> entries;
  if (devices.empty()) return entries;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = devices.find('|', start);
    entries.push_back(devices.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return entries;
}

// Returns the first entry that starts with "150", else 0; it also returns 0 for an empty list, so
// the caller must check the list's size.
std::size_t DiagnosticSession::PreferredDeviceIndex(const std::vector<std::string>& deviceEntries) {
  for (std::size_t i = 0; i < deviceEntries.size(); ++i) {
    const std::string& entry = deviceEntries[i];
    if (entry.size() >= 3 && entry.compare(0, 3, "150") == 0) return i;
  }
  return 0;
}

int DiagnosticSession::OpenClient(int deviceId, const char* protocol) {
  // The name is copied into a writable 16-byte buffer for the connect call; a longer protocol name
  // is cut to 15 characters.
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "%s", protocol);
  const short result =
      config_->api.RP1210_ClientConnect(nullptr, static_cast<short>(deviceId), name.data(), 0, 0, 0);
  if (!IsClientId(result)) {
    detail::AppendFormatted(display_, Display::Status,
                            "[RP1210_ClientConnect (Device=%d, Protocol=%s)] - Connect FAILED.", deviceId,
                            protocol);
    // The driver's own words say why (a replay file it cannot use, a device it does not know).
    const std::string reason = ConnectFailureText(config_->api, result);
    if (!reason.empty()) Status("The driver says: " + reason);
    return kNoClient;
  }
  detail::AppendFormatted(display_, Display::Status,
                          "[RP1210_ClientConnect (Device=%d, Protocol=%s)] - Connect SUCCESS.", deviceId,
                          protocol);
  // Once connected, every filter is set to pass, so the reads see all messages on the bus.
  std::array<char, kTextSize> scratch{};
  rp1210::SetAllFiltersToPass(config_->api, result, context_->TraceStream(), nullptr, scratch.data(),
                              scratch.size());
  // The successful connect result is itself the client id.
  return result;
}

DiagnosticSession::ConnectResult DiagnosticSession::Connect(std::string_view vendorEntry,
                                                            std::string_view deviceEntry) {
  // A second Connect while connected answers Connected without binding again; after Exit it
  // refuses with BindFailed.
  if (connected_ || exited_) return connected_ ? ConnectResult::Connected : ConnectResult::BindFailed;
  std::string vendor(vendorEntry);
  rp1210::TrimToFirstWord(vendor);
  // Example: the entry "RA1210R - RLX 7" trims to "RA1210R", giving the library "RA1210R.DLL". The
  // device id is the decimal value of the device entry's first field.
  vendorLibrary_ = vendor + ".DLL";
  std::string device(deviceEntry);
  rp1210::TrimToFirstField(device);
  const int deviceId = rp1210::DecimalValue(device);

  // Captures the binder's messages so they can be shown as one status line once binding is done.
  CapturedStream bindMessages;
  const std::string directory =
      options_.rp1210Directory.empty() ? platform::Rp1210Directory() : options_.rp1210Directory;
  const int bound = rp1210::BindApi(config_->api, vendorLibrary_, rp1210::BindMode::Loose,
                                    bindMessages.stream(), directory);
  const std::string bindText = bindMessages.Text();
  if (!bindText.empty()) Status(bindText);
  // A bind that succeeds without RP1210_ClientConnect cannot be used either, so the library is
  // unbound in both cases.
  if (bound == 0 || config_->api.RP1210_ClientConnect == nullptr) {
    rp1210::UnbindApi(config_->api);
    detail::AppendFormatted(
        display_, Display::Status,
        "The RP1210 driver %s could not be loaded or lacks required entry points; not connected.",
        vendorLibrary_.c_str());
    return ConnectResult::BindFailed;
  }

  // J1708 is opened first; if it fails, no client is open yet, so only the unbind is needed.
  context_->j1587Client = OpenClient(deviceId, "J1708");
  if (context_->j1587Client == kNoClient) {
    rp1210::UnbindApi(config_->api);
    return ConnectResult::J1708Failed;
  }
  context_->j1939Client = OpenClient(deviceId, "J1939");
  if (context_->j1939Client == kNoClient) {
    // Not left open: a second Connect would otherwise open a further J1708 client.
    config_->api.RP1210_ClientDisconnect(static_cast<short>(context_->j1587Client.load()));
    context_->j1587Client = kNoClient;
    rp1210::UnbindApi(config_->api);
    return ConnectResult::J1939Failed;
  }
  // The address claim needs the J1939 client and sets addressClaimed, which the request cycle and
  // ClearJ1939Faults check.
  ClaimToolAddress();
  ReadReplaySkips();

  // Read-loss baselines and bus time are set before the workers start, so their first reads
  // already use them.
  ResetReadMonitors();
  StartBusTime(vendor);
  connected_ = true;
  // stop is cleared before the workers are created, so they do not end at once.
  context_->stop = false;
  workers_ = std::make_unique<DiagnosticWorkers>(*context_);
  switch (workers_->Start()) {
    case DiagnosticWorkers::StartResult::Started:
      return ConnectResult::Connected;
    case DiagnosticWorkers::StartResult::RequestReadFailed:
      startFailure_ = "Create Request/Read Thread failed.";
      break;
    case DiagnosticWorkers::StartResult::PrintFailed:
      startFailure_ = "Create Print Thread failed.";
      break;
  }
  // On a thread start failure the workers are stopped without an overrun line. connected_ stays
  // true, so a later Disconnect closes the clients and unbinds.
  Status(startFailure_);
  StopWorkers(false);
  return ConnectResult::ThreadStartFailed;
}

// Each monitor starts from the adapter's current lost-message counter, so losses from before this
// connect are not counted.
void DiagnosticSession::ResetReadMonitors() {
  context_->j1587Reads.Reset(
      rp1210::AdapterLostCounter(config_->api, static_cast<short>(context_->j1587Client)));
  context_->j1939Reads.Reset(
      rp1210::AdapterLostCounter(config_->api, static_cast<short>(context_->j1939Client)));
}

void DiagnosticSession::StartBusTime(const std::string& vendor) {
  // The weight is looked up by the trimmed vendor name. The bus log and both bus clocks start from
  // the same weight, and both clocks start at the same second.
  const std::uint32_t weight = TimestampWeightOf(config_->FindVendor(vendor));
  context_->busLog.StartConnection(weight);
  const std::int64_t now = context_->clock.NowSeconds();
  context_->j1587Time.Start(weight, now);
  context_->j1939Time.Start(weight, now);
}

void DiagnosticSession::ClaimToolAddress() {
  // A second tool on the bus may hold 249; 250 is the other off-board diagnostic tool address.
  // Requests go out only from an address this tool holds: sending from one it does not hold
  // would be an address conflict on a real bus.
  for (const std::uint8_t address : kToolSourceAddresses) {
    std::array<char, kTextSize> report{};
    // Only a return of 1 counts as a claim; any other value moves on to the next address in
    // kToolSourceAddresses.
    if (rp1210::ProtectJ1939Address(config_->api, context_->j1939Client, address, context_->TraceStream(),
                                    nullptr, report.data(), report.size()) == 1) {
      context_->toolSourceAddress = address;
      context_->addressClaimed = true;
      // A line is shown only when the address claimed is not the usual kToolSourceAddress.
      if (address != kToolSourceAddress) {
        detail::AppendFormatted(display_, Display::Status,
                                "J1939 source address %d claimed: requests are sent from %d.", address,
                                address);
      }
      return;
    }
    std::string reason(report.data());
    // Only the report's first line is shown as the reason.
    reason = reason.substr(0, reason.find('\n'));
    detail::AppendFormatted(display_, Display::Status, "J1939 source address %d could not be claimed (%s).",
                            address, reason.c_str());
  }
  // Reached only when every address failed.
  context_->addressClaimed = false;
  Status("No J1939 source address could be claimed (249 and 250 are held): no J1939 requests are sent.");
}

// Asks an optional virtual-adapter entry point, looked up in the bound library, how many replay
// log lines were skipped. A library without it, or a failing call, leaves replaySkips_ empty.
void DiagnosticSession::ReadReplaySkips() {
  replaySkips_ = {};
  const auto skips = reinterpret_cast<fxVirtualAdapter_GetReplaySkips>(
      config_->api.library.Symbol("VirtualAdapter_GetReplaySkips"));
  VirtualAdapterReplaySkips answer{};
  if (skips == nullptr || skips(static_cast<short>(context_->j1939Client.load()), &answer) != 0) return;
  replaySkips_.lines = answer.skipped;
  // strnlen stops at the size of the fixed field, so a name that fills the field with no
  // terminator is cut at that size.
  replaySkips_.first.assign(answer.first, strnlen(answer.first, sizeof answer.first));
  if (replaySkips_.lines > 0) {
    Status("Replay log: " + buslogs::SkippedLinesSummary(replaySkips_.lines, replaySkips_.first) + ".");
  }
}

// Stop waits at most stopWait. Only Disconnect asks for the overrun line; the failed start and
// Exit stop silently.
void DiagnosticSession::StopWorkers(bool reportOverrun) {
  if (workers_ == nullptr) return;
  if (!workers_->Stop(options_.stopWait) && reportOverrun) {
    detail::AppendFormatted(
        display_, Display::Status,
        "The worker threads did not end within %lld ms; the driver stays loaded until they do.",
        static_cast<long long>(options_.stopWait.count()));
  }
}

// Each client is disconnected only if open and then set to kNoClient, so a second call sends no
// further disconnect. J1939 is closed before J1708.
void DiagnosticSession::CloseClients(bool report) {
  if (context_->j1939Client != kNoClient) {
    config_->api.RP1210_ClientDisconnect(static_cast<short>(context_->j1939Client.load()));
    context_->j1939Client = kNoClient;
    if (report) Status("J1939 Client Disconnected...");
  }
  if (context_->j1587Client != kNoClient) {
    config_->api.RP1210_ClientDisconnect(static_cast<short>(context_->j1587Client.load()));
    context_->j1587Client = kNoClient;
    if (report) Status("J1708 Client Disconnected...");
  }
}

void DiagnosticSession::Disconnect() {
  if (!connected_) return;
  StopWorkers(true);
  CloseClients(true);
  // A worker that overran the stop wait may still be inside the driver: it ends now that its
  // clients are closed, and the driver is unloaded only after that.
  if (workers_ != nullptr) workers_->Join();
  // The workers are destroyed after the join and before the unbind, and stop is cleared so a later
  // Connect starts afresh.
  workers_.reset();
  rp1210::UnbindApi(config_->api);
  context_->stop = false;
  connected_ = false;
}

// Works like Disconnect but silently. It unbinds and unloads the configuration even when not
// connected. exited_ is set first, so the destructor's call does nothing after an explicit Exit,
// and Connect refuses afterwards.
void DiagnosticSession::Exit() {
  if (exited_) return;
  exited_ = true;
  if (connected_) {
    StopWorkers(false);
    CloseClients(false);
    if (workers_ != nullptr) workers_->Join();
    workers_.reset();
    connected_ = false;
  }
  rp1210::UnbindApi(config_->api);
  context_->stop = false;
  config_->UnloadConfiguration();
}

// Sends the clear to the global address, then to each known source, and puts each report in the
// J1939 message pane. The local fault table and grid are emptied in every case, even with no
// client.
void DiagnosticSession::ClearJ1939Faults() {
  EngineContext& c = *context_;
  const int client = c.j1939Client;
  // With no claimed address no clear is sent, but the local table below is still cleared.
  if (client != kNoClient && !c.addressClaimed) {
    Status("No J1939 source address is claimed: no fault clear request is sent.");
  } else if (client != kNoClient) {
    std::array<char, kTextSize> text{};
    rp1210::ClearJ1939PreviouslyActive(c.api, client, kGlobalAddress, c.TraceStream(), nullptr, text.data(),
                                       text.size(), c.toolSourceAddress);
    display_.AppendLine(Display::J1939Messages, text.data());
    std::vector<std::uint8_t> sources;
    WithBusLock(c, c.j1939Lock, "ECU list", [&] {
      ListJ1939Sources(*c.store);
      const auto list = c.store->j1939Sources.view();
      sources.assign(list.begin(), list.end());
    });
    for (std::uint8_t address : sources) {
      rp1210::ClearJ1939PreviouslyActive(c.api, client, address, c.TraceStream(), nullptr, text.data(),
                                         text.size(), c.toolSourceAddress);
      display_.AppendLine(Display::J1939Messages, text.data());
      detail::AppendFormatted(display_, Display::Status, "J1939 Fault Clear Request Sent for ECU (%d).",
                              address);
    }
  }
  WithBusLock(c, c.j1939Lock, "fault clear", [&] {
    grids_.ResetGrid(Grid::J1939Faults);
    // This also zeroes the three lamp flags, so CurrentLampFlags reads them as off.
    ClearJ1939FaultTable(*c.store);
  });
}

// Each MID in the source list gets its own clear; no global J1587 clear is sent. Like J1939, the
// local table is emptied even with no client.
void DiagnosticSession::ClearJ1587Faults() {
  EngineContext& c = *context_;
  const int client = c.j1587Client;
  if (client != kNoClient) {
    std::vector<std::uint8_t> mids;
    WithBusLock(c, c.j1587Lock, "ECU list", [&] {
      ListJ1587Sources(*c.store);
      const auto list = c.store->j1587Sources.view();
      mids.assign(list.begin(), list.end());
    });
    // The helper's waits go through the session clock, so a test clock can control them.
    const rp1210::SleepFunction sleep = [&c](std::chrono::milliseconds d) { c.clock.Sleep(d); };
    std::array<char, kTextSize> text{};
    for (std::uint8_t mid : mids) {
      rp1210::ClearJ1587Codes(c.api, client, mid, c.TraceStream(), nullptr, text.data(), text.size(), sleep);
      display_.AppendLine(Display::J1587Messages, text.data());
      detail::AppendFormatted(display_, Display::Status, "J1587 Fault Clear Request Sent for ECU (%d).", mid);
    }
  }
  WithBusLock(c, c.j1587Lock, "fault clear", [&] {
    grids_.ResetGrid(Grid::J1587Faults);
    ClearJ1587FaultTable(*c.store);
  });
}

// When turning on, returns SwitchOn's answer; turning off always returns false.
bool DiagnosticSession::SetRecording(bool on) {
  if (on) return context_->recording.SwitchOn();
  context_->recording.SwitchOff();
  return false;
}

// Turning the bus log off always returns true.
bool DiagnosticSession::SetBusLog(bool on, const std::string& path) {
  if (on) return context_->busLog.SwitchOn(path);
  context_->busLog.SwitchOff();
  return true;
}

// The listener is copied into the recording and moved into the bus log, so each holds its own.
void DiagnosticSession::SetRecordingFailureListener(std::function<void()> listener) {
  context_->recording.SetFailureListener(listener);
  context_->busLog.SetFailureListener(std::move(listener));
}

// Never blocks: when another thread holds the J1939 lock, the lamps from the last successful read
// are returned. adopt_lock hands the lock already taken to the guard, which releases it.
LampFlags DiagnosticSession::CurrentLampFlags() {
  EngineContext& c = *context_;
  if (c.j1939Lock.try_lock()) {
    std::lock_guard guard(c.j1939Lock, std::adopt_lock);
    lamps_ = {c.store->stopLampFlag != 0, c.store->warningLampFlag != 0, c.store->milLampFlag != 0};
  }
  return lamps_;
}

void DiagnosticSession::RefreshGrids() {
  EngineContext& c = *context_;
  // The number base is read once, so both buses show the same base. J1939 is refreshed under its
  // lock, then J1587 under its own; the two locks are never held at once.
  const int base = c.numberBase;
  WithBusLock(c, c.j1939Lock, "grid refresh", [&] {
    RefreshJ1939Components(*c.store, grids_, base);
    RefreshJ1939Faults(*c.store, grids_, base);
  });
  WithBusLock(c, c.j1587Lock, "grid refresh", [&] {
    RefreshJ1587Components(*c.store, grids_, base);
    RefreshJ1587Faults(*c.store, grids_, base);
  });
}

}  // namespace diag
