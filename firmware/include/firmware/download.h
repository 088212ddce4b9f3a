#pragma once
// The download of one firmware file through a flash library, as the "Update Firmware" thread
// runs it: choose the library by connection kind and system, load it, bind its two entry points,
// open the connection, hand it the file with the update tag, and after a written download
// remember file and adapter as the defaults. It runs on a thread of its own; everything it does
// to the window goes through a DownloadObserver.
#include <functional>
#include <string>
#include <string_view>

#include "firmware/adapter_table.h"
#include "firmware/flash_library.h"
#include "firmware/update_tag.h"

namespace firmware {

struct SystemInfo {
  bool ntFamily = true;  // every system this builds for; the older family had its own USB library
  int major = 0;
  int minor = 0;
};
// The running system: the NT family's place taken by POSIX, with the kernel's version.
SystemInfo CurrentSystem();

// "ZB_U98.dll" for USB on the older family above version 4.0, "ZB_U2K.dll" for other USB,
// "ZB_H.dll" for serial adapters.
const char* FlashLibraryFor(Connection connection, const SystemInfo& system);

// The port number of a port entry: the decimal value of the text from its fourth character
// ("COM12" gives 12); 0 when there is no number there.
int PortNumberOf(std::string_view portEntry);

// What the download needs from the window, taken when "Update Firmware" was pressed.
struct DownloadRequest {
  int row = kDefaultRow;     // the adapter row
  std::string portEntry;     // the selected port entry, "USB" or "COMn"
  std::string firmwareFile;  // full path
  std::string settingsFile;
};

struct DownloadServices {
  FlashLibraryLoader* loader = nullptr;
  std::function<CalendarDate()> today = Today;
  SystemInfo system = CurrentSystem();
};

// What the download does to the window, in this order. Called on the download thread, except
// Progress, which comes from whatever thread the library reports on.
class DownloadObserver {
 public:
  virtual ~DownloadObserver() = default;
  // The library cannot be loaded or lacks a function: a message box with the message title.
  virtual void ShowError(const std::string& text) = 0;
  // Both functions bound: the three buttons are disabled.
  virtual void DownloadStarted() = 0;
  virtual void Progress(int position) = 0;
  // InitializeCommunication failed: the buttons are enabled again, the progress stays.
  virtual void ConnectionFailed(int result) = 0;
  // BeginDownload returned: the buttons enabled, "Update Firmware" default and focused, the
  // progress back to 0. `result` 0 is a written download.
  virtual void DownloadEnded(int result) = 0;
  // The firmware was written, but the settings file could not take the file and the adapter as
  // the new defaults (a read-only file, a folder or FIFO in its place). Called before DownloadEnded.
  virtual void SettingsNotSaved(const std::string& settingsFile) { static_cast<void>(settingsFile); }
};

enum class DownloadOutcome { LibraryMissing, FunctionMissing, NotConnected, NotWritten, Written };

// The whole sequence; the library is unloaded before it returns.
DownloadOutcome RunDownload(const DownloadRequest& request, const DownloadServices& services,
                            DownloadObserver& observer);

}  // namespace firmware
