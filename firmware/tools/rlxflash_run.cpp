/*
 * Turns one command line into at most one firmware download and an exit status. RunRlxFlash
 * answers --help first, then ParseOptions fills Options, the adapter row falls back to the
 * settings file's default, PortMismatch rejects a port of the wrong connection kind, the file must
 * open for reading and a port is chosen, and only then does RunDownload run. ConsoleReports
 * receives the download's reports, taking its mutex for each one because they may come from
 * another thread. Once the download returns, RunRlxFlash reads SettingsSaved to word the last
 * line; a usage fault prints the fault and the usage text to err and returns kExitUsage.
 */
#include "rlxflash_run.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "firmware/adapter_table.h"
#include "firmware/download.h"
#include "firmware/settings.h"
#include "firmware/texts.h"
#include "platform/file_checks.h"
#include "platform/platform.h"
#include "platform/serial_ports.h"

namespace firmware {
namespace {

// The adapter rows are listed from kAdapterTable itself, each by its label or, when the label is
// empty, by its section.
void PrintUsage(std::ostream& out) {
  out << "usage: rlxflash [--adapter ROW] [--port COMn] FILE\n"
         "Writes FILE, a Motorola S-record firmware image, into an RLX adapter through its flash\n"
         "library, as RLXFirmwareUpdater does. RLXFlash3.INI in the working directory gives the\n"
         "default adapter and receives the new defaults after a written download.\n"
         "  --adapter ROW  the adapter model:\n";
  for (int row = 0; row < static_cast<int>(kAdapterTable.size()); ++row) {
    const AdapterRow& adapter = Adapter(row);
    out << "                   " << row << "  " << (adapter.label.empty() ? adapter.section : adapter.label)
        << "\n";
  }
  out << "                 (default: DefaultRLX of RLXFlash3.INI, else 3)\n"
         "  --port COMn    the serial port of a serial adapter (default: the first one found);\n"
         "                 a USB adapter takes none, or USB\n"
         "Exit status: 0 written, 1 not written, 64 usage error.\n";
}

struct Options {
  std::optional<int> row;
  std::string port;
  std::string file;
};

// Accepts only a whole decimal number that IsAdapterRow admits: "3" gives 3, while "3x" leaves
// from_chars short of the end and "" does not parse, so both give nullopt.
std::optional<int> ParseRow(std::string_view text) {
  int row = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
  if (error != std::errc() || end != text.data() + text.size() || !IsAdapterRow(row)) return std::nullopt;
  return row;
}

// The options, or the usage fault.
std::optional<std::string> ParseOptions(int argc, const char* const* argv, Options& options) {
  // Scans the arguments after the program name. An option takes the next argument as its value
  // whatever it looks like, so "--adapter --port" tries "--port" as a row and fails there.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--adapter") {
      if (!hasValue) return "--adapter needs a row";
      options.row = ParseRow(argv[++i]);
      if (!options.row) return std::string("--adapter takes a row from 0 to 6, not \"") + argv[i] + "\"";
    } else if (arg == "--port") {
      if (!hasValue) return "--port needs a port name";
      options.port = argv[++i];
      // Any port other than USB must be a name to which ComPortNumber gives a nonzero number.
      if (options.port != kUsbPort && platform::ComPortNumber(options.port) == 0) {
        return "--port takes COM1 to COM" + std::to_string(platform::kHighestComPort) + " or USB, not \"" +
               options.port + "\"";
      }
    } else if (arg.size() > 1 && arg.front() == '-') {
      return "unknown option " + std::string(arg);
    } else if (options.file.empty()) {
      options.file = arg;
    } else {
      return "only one firmware file, not also \"" + std::string(arg) + "\"";
    }
  }
  if (options.file.empty()) return "no firmware file given";
  return std::nullopt;
}

// A port that the adapter's connection cannot use: a COM port for a USB adapter, "USB" for a
// serial one. The download would only fail on it later, as if the adapter were not there.
std::optional<std::string> PortMismatch(const std::string& port, int row) {
  // An empty port means none was given, and RunRlxFlash picks one later, so there is nothing to
  // check yet.
  if (port.empty()) return std::nullopt;
  const AdapterRow& adapter = Adapter(row);
  const std::string name(adapter.label.empty() ? adapter.section : adapter.label);
  if (adapter.connection == Connection::Usb && port != kUsbPort) {
    return "--port " + port + " does not fit adapter " + std::to_string(row) + " (" + name +
           "), which is connected by USB: give no --port, or --port USB";
  }
  if (adapter.connection == Connection::Serial && port == kUsbPort) {
    return "--port USB does not fit adapter " + std::to_string(row) + " (" + name +
           "), which is connected to a serial port: give --port COMn";
  }
  return std::nullopt;
}

// Prints the library's progress in steps of ten, from whatever thread it reports on.
class ConsoleReports : public DownloadObserver {
 public:
  ConsoleReports(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  void ShowError(const std::string& text) override {
    std::lock_guard lock(mutex_);
    err_ << "rlxflash: " << text << "\n";
  }
  void DownloadStarted() override {}
  // Rounds down to a multiple of ten and prints only when that step passes the last one shown.
  // Reports 3, 12, 15, 27 print 0, 10 and 20, and skip 15 because it also rounds to 10; shown_
  // starting at -1 lets the first report print, even when it is 0.
  void Progress(int position) override {
    std::lock_guard lock(mutex_);
    const int step = position / 10 * 10;
    if (step <= shown_) return;
    shown_ = step;
    out_ << "progress " << step << "%\n" << std::flush;
  }
  void ConnectionFailed(int result) override {
    std::lock_guard lock(mutex_);
    err_ << "rlxflash: InitializeCommunication failed with " << result << ": no connection to the adapter\n";
  }
  void SettingsNotSaved(const std::string& settingsFile) override {
    std::lock_guard lock(mutex_);
    settingsNotSaved_ = true;
    err_ << "rlxflash: " << settingsFile
         << " could not be written: the firmware file and the adapter are not "
         << "remembered\n";
  }
  // True unless SettingsNotSaved was reported; RunRlxFlash reads it only after RunDownload has
  // returned.
  bool SettingsSaved() const { return !settingsNotSaved_; }
  // Only a nonzero result is printed here; RunRlxFlash reports success from RunDownload's outcome.
  void DownloadEnded(int result) override {
    std::lock_guard lock(mutex_);
    if (result != 0)
      err_ << "rlxflash: BeginDownload failed with " << result << ": the firmware was not written\n";
  }

 private:
  std::mutex mutex_;
  std::ostream& out_;
  std::ostream& err_;
  int shown_ = -1;
  bool settingsNotSaved_ = false;
};

}  // namespace

int RunRlxFlash(int argc, const char* const* argv, FlashLibraryLoader& loader, std::ostream& out,
                std::ostream& err) {
  // Help is looked for before any parsing, so "--help" anywhere wins over bad options, and it
  // exits with kExitWritten, which is 0.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      PrintUsage(out);
      return kExitWritten;
    }
  }
  Options options;
  if (auto fault = ParseOptions(argc, argv, options)) {
    err << "rlxflash: " << *fault << "\n";
    PrintUsage(err);
    return kExitUsage;
  }

  DownloadRequest request;
  // The settings file is the one in the current working directory, not the one beside the program.
  request.settingsFile = platform::JoinPath(platform::CurrentDirectory(), kSettingsFileName);
  // Nothing is written before the download succeeds, so a failed run leaves the settings alone.
  request.row = options.row.value_or(FirmwareSettings(request.settingsFile).ReadDefaultAdapter(false));
  // A row from the settings file rather than from --adapter is also checked against any --port
  // below.
  const AdapterRow& adapter = Adapter(request.row);
  if (auto fault = PortMismatch(options.port, request.row)) {
    err << "rlxflash: " << *fault << "\n";
    PrintUsage(err);
    return kExitUsage;
  }
  // Remembered as the window's file chooser would give it: absolute, without "." or "..".
  request.firmwareFile = platform::AbsolutePath(options.file);
  // A file that cannot be opened ends the run as not written before any serial port is listed.
  if (!platform::CanOpenForReading(request.firmwareFile)) {
    err << "rlxflash: cannot open " << request.firmwareFile << " for reading\n";
    return kExitNotWritten;
  }
  // A USB adapter always gets the USB entry; PortMismatch has already let through only an empty
  // port or USB. A serial adapter uses --port, or else the first port listed.
  if (adapter.connection == Connection::Usb) {
    request.portEntry = kUsbPort;
  } else if (!options.port.empty()) {
    request.portEntry = options.port;
  } else {
    const auto ports = platform::ListSerialPorts();
    if (ports.empty()) {
      err << "rlxflash: no serial port found; name one with --port COMn\n";
      return kExitNotWritten;
    }
    request.portEntry = ports.front();
  }

  DownloadServices services;
  services.loader = &loader;
  // Names the adapter, the port, and the library file the loader would load for this connection
  // kind, before any download starts.
  out << "adapter " << request.row << " (" << (adapter.label.empty() ? adapter.section : adapter.label)
      << "), port " << request.portEntry << ", library "
      << loader.FileName(FlashLibraryFor(adapter.connection, services.system)) << " from "
      << loader.Directory() << "\n"
      << "firmware " << request.firmwareFile << "\n";
  ConsoleReports reports(out, err);
  // Any outcome other than Written ends with 1; the failure reports that ConsoleReports received
  // are already on err.
  if (RunDownload(request, services, reports) != DownloadOutcome::Written) {
    err << "rlxflash: firmware not written\n";
    return kExitNotWritten;
  }
  // The firmware is in the adapter, so the exit status is still 0.
  if (!reports.SettingsSaved()) {
    // Written all the same: the adapter holds the new firmware, only the defaults stay as they were.
    out << "firmware written; " << kSettingsFileName << " was not changed\n";
    return kExitWritten;
  }
  out << "firmware written; " << kSettingsFileName << " remembers it for " << adapter.section << "\n";
  return kExitWritten;
}

}  // namespace firmware
