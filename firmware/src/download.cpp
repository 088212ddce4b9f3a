/*
 * Runs one firmware download on the calling thread from a request and a set of services. It finds
 * the connection kind and port from the adapter row, loads the matching flash library and binds
 * its two entry points. It then connects and writes the file with a dated tag, and on a successful
 * write stores the file and row as defaults. A ProgressRoute carries the library's progress
 * reports to the observer for the length of the run. Each failure is reported to the observer and
 * returns its own outcome.
 */
#include "firmware/download.h"

#include <charconv>
#include <optional>

#include "firmware/format.h"
#include "firmware/progress_route.h"
#include "firmware/settings.h"
#include "firmware/texts.h"
#include "platform/platform.h"

namespace firmware {

SystemInfo CurrentSystem() {
  const platform::OsVersion version = platform::GetOsVersion();
  // ntFamily is always true here, so FlashLibraryFor gives the serial library or kUsbLibrary,
  // never the older-family one.
  return {true, version.major, version.minor};
}

const char* FlashLibraryFor(Connection connection, const SystemInfo& system) {
  if (connection == Connection::Serial) return kSerialLibrary;
  // Versions above 4.0 count: 4.0 does not, 4.10 and 5.0 do.
  const bool aboveFour = system.major > 4 || (system.major == 4 && system.minor > 0);
  return !system.ntFamily && aboveFour ? kUsbLibraryOlderFamily : kUsbLibrary;
}

// The digits after a three-letter prefix: "COM12" gives 12. Entries of three characters or fewer,
// entries with no digits there, and numbers too large for an int give 0; trailing text is ignored,
// so "COM3x" gives 3.
int PortNumberOf(std::string_view portEntry) {
  if (portEntry.size() <= 3) return 0;
  const std::string_view digits = portEntry.substr(3);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && end != digits.data() ? number : 0;
}

DownloadOutcome RunDownload(const DownloadRequest& request, const DownloadServices& services,
                            DownloadObserver& observer) {
  std::optional<ProgressRoute> route;
  // Held in an optional so the route can be closed at a chosen point, before the observer's last
  // report.
  route.emplace([&observer](int position) { observer.Progress(position); });

  // The connection kind is the row's: the listed rows' labels say the same, and the unlisted
  // rows 5 and 6 have no label to ask.
  const Connection connection = Adapter(request.row).connection;
  // USB adapters always connect on port 0; only serial rows read the number from the chosen entry.
  const int port = connection == Connection::Usb ? 0 : PortNumberOf(request.portEntry);
  const char* dllName = FlashLibraryFor(connection, services.system);

  std::unique_ptr<FlashLibrary> library = services.loader->Load(dllName);
  if (!library) {
    // The file that was looked for, by the name it has on this system.
    observer.ShowError(FormatText(kLoadLibraryFailed, services.loader->Directory().c_str(),
                                  services.loader->FileName(dllName).c_str()));
    return DownloadOutcome::LibraryMissing;
  }
  std::string missing;
  const auto entry = BindFlashLibrary(*library, missing);
  if (!entry) {
    observer.ShowError(FormatText(kFunctionMissing, missing.c_str(), library->Path().c_str()));
    return DownloadOutcome::FunctionMissing;
  }

  observer.DownloadStarted();
  // The library reports through the C function ReportProgress, which forwards to the route opened
  // above.
  const std::int32_t connected = entry->initializeCommunication(port, ReportProgress);
  if (connected != 0) {
    // As at the normal end, the library is unloaded and the route closed before the failure is
    // reported.
    library.reset();
    route.reset();
    observer.ConnectionFailed(connected);
    return DownloadOutcome::NotConnected;
  }
  const std::string tag = UpdateTag(services.today());
  const std::int32_t written = entry->beginDownload(request.firmwareFile.c_str(), tag.c_str());
  // Zero from beginDownload means written; only then are the file and row stored, and a failed
  // store is reported without changing the outcome.
  if (written == 0) {
    const FirmwareSettings settings(request.settingsFile);
    const bool fileSaved = settings.WriteDefaultFirmwareFile(request.row, request.firmwareFile);
    const bool adapterSaved = settings.WriteDefaultAdapter(request.row);
    if (!fileSaved || !adapterSaved) observer.SettingsNotSaved(request.settingsFile);
  }
  // Unloaded and the route closed first: no report of this library lands after the reset to 0.
  library.reset();
  route.reset();
  observer.DownloadEnded(written);
  return written == 0 ? DownloadOutcome::Written : DownloadOutcome::NotWritten;
}

}  // namespace firmware
