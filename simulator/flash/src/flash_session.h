#pragma once
// One simulated flash-download library: the connection InitializeCommunication opens and the
// download BeginDownload runs over it. The three libraries differ only in name and link.
#include <cstdint>
#include <mutex>
#include <string>

#include "firmware/flash_abi.h"

namespace flash {

enum class Link { Usb, Serial };

// BeginDownload results besides 0.
enum DownloadResult : std::int32_t {
  kNotConnected = 1,    // no successful InitializeCommunication before
  kUnreadableFile = 2,  // the firmware file cannot be read (or is too large)
  kInvalidImage = 3,    // not a valid S-record file; the fault went to standard error
  kWriteFailed = 4,     // the adapter's memory could not be written
};
// InitializeCommunication results besides 0.
enum ConnectResult : std::int32_t {
  kWrongPort = 1,    // a USB adapter is port 0; a serial one COM1..COM96
  kPortMissing = 2,  // no such serial device
  kPortHeld = 3,     // the device exists but another program holds it
  kPortDenied = 4,   // the device exists but the user may not open it
};

class FlashSession {
 public:
  FlashSession(std::string libraryName, Link link) : name_(std::move(libraryName)), link_(link) {}

  std::int32_t InitializeCommunication(std::int32_t port, RlxProgressFunction progress);
  std::int32_t BeginDownload(const char* firmwarePath, const char* updateTag);

 private:
  void Report(const std::string& text) const;  // on standard error, named after the library

  const std::string name_;
  const Link link_;
  std::mutex mutex_;  // one call at a time
  bool connected_ = false;
  std::int32_t port_ = 0;
  RlxProgressFunction progress_ = nullptr;
};

}  // namespace flash
