/*
 * FlashSession keeps the state between the two exported calls. InitializeCommunication checks the
 * port for the session's link and records the port and progress callback. BeginDownload, allowed
 * only after that, reads the firmware file and parses it as S-records. It then writes the image to
 * the adapter's memory file on a worker thread, at the pace WriteSpeed gives. Each call holds the
 * session mutex for its whole length, so a download blocks other calls until it ends. Each failure
 * is reported on standard error and returned as a small result code.
 */
#include "flash_session.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "adapter_memory.h"
#include "flash/srecord.h"
#include "platform/platform.h"
#include "platform/serial_ports.h"

namespace flash {
namespace {

// Larger than any image the 16 MiB memory can take, written as S-records.
constexpr std::uint64_t kLargestFile = 64ULL * 1024 * 1024;

// The adapter's write speed: $RLX_SIM_FLASH_RATE bytes per second when set (0: no waiting), else
// what the link carries (115200 baud serial, full-speed USB less its overhead).
std::uint64_t WriteSpeed(Link link) {
  // An empty variable counts as unset; text that strtoull cannot read gives 0, the same as no
  // waiting.
  if (const char* rate = std::getenv("RLX_SIM_FLASH_RATE"); rate != nullptr && *rate != '\0') {
    return std::strtoull(rate, nullptr, 10);
  }
  // 11520 is 115200 baud divided by ten bits per character.
  return link == Link::Serial ? 11520 : 65536;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& text) {
  // Only a regular file: a FIFO would hang the download and a device never end it.
  platform::FileProblem problem;
  // At most kLargestFile bytes are read; the problem kind picks the message.
  if (platform::ReadRegularFile(path, text, kLargestFile, &problem)) return std::nullopt;
  switch (problem.kind) {
    case platform::FileProblemKind::Missing:
      return "cannot open " + path;
    case platform::FileProblemKind::TooLarge:
      return path + " is too large for a firmware file";
    case platform::FileProblemKind::NotRegular:
      return path + " " + problem.Text();
    default:
      return "cannot read " + path;
  }
}

}  // namespace

void FlashSession::Report(const std::string& text) const {
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), text.c_str());
}

std::int32_t FlashSession::InitializeCommunication(std::int32_t port, RlxProgressFunction progress) {
  std::lock_guard lock(mutex_);
  // Cleared first, so a failed call also ends any connection an earlier call made, and
  // BeginDownload refuses until a call succeeds.
  connected_ = false;
  if (link_ == Link::Usb) {
    if (port != 0) {
      Report("a USB adapter is port 0, not " + std::to_string(port));
      return kWrongPort;
    }
  } else {
    const std::string device = platform::SerialDevicePath(port);
    // An empty path means the number lies outside COM1 to kHighestComPort.
    if (device.empty()) {
      Report("COM" + std::to_string(port) + " is not a serial port (COM1 to COM" +
             std::to_string(platform::kHighestComPort) + ")");
      return kWrongPort;
    }
    switch (platform::ProbeSerialPort(port)) {
      case platform::SerialPortState::Missing:
        Report("COM" + std::to_string(port) + ": no serial device " + device);
        return kPortMissing;
      case platform::SerialPortState::Held:
        Report("COM" + std::to_string(port) + ": " + device + " is held by another program");
        return kPortHeld;
      case platform::SerialPortState::Denied:
        Report("COM" + std::to_string(port) + ": " + device +
               " may not be opened by this user (permission denied); a member of the group that owns it may");
        return kPortDenied;
      case platform::SerialPortState::Free:
        break;
    }
  }
  // Reached only for USB port 0 or a free serial port.
  connected_ = true;
  port_ = port;
  progress_ = progress;
  return 0;
}

std::int32_t FlashSession::BeginDownload(const char* firmwarePath, const char* updateTag) {
  std::lock_guard lock(mutex_);
  if (!connected_) {
    Report("BeginDownload without a connection: call InitializeCommunication first");
    return kNotConnected;
  }
  if (firmwarePath == nullptr || updateTag == nullptr) {
    Report("BeginDownload needs a firmware path and an update tag");
    return kUnreadableFile;
  }
  std::string text;
  if (auto fault = ReadWholeFile(firmwarePath, text)) {
    Report(*fault);
    return kUnreadableFile;
  }
  const SRecordResult parsed = ReadSRecords(text);
  if (!parsed.Ok()) {
    std::ostringstream report;
    report << firmwarePath << ":" << parsed.fault->line << ": " << parsed.fault->text;
    Report(report.str());
    return kInvalidImage;
  }

  AdapterMemoryWrite how;
  how.directory = platform::CurrentDirectory();
  how.port = port_;
  how.tag = updateTag;
  how.bytesPerSecond = WriteSpeed(link_);
  // The callback is copied into the lambda, which turns a null one into no reporting;
  // WriteAdapterMemory only checks whether its std::function is set, and here it always is.
  how.progress = [progress = progress_](int position) {
    if (progress != nullptr) progress(position);
  };
  // The adapter takes the data on a thread of its own, as a real link does, and the caller
  // waits for it.
  std::optional<std::string> fault;
  // The lambda captures fault, parsed and how by reference; join returns before any of these
  // locals ends.
  std::thread writer([&] { fault = WriteAdapterMemory(parsed.file.image, how); });
  writer.join();
  if (fault) {
    Report(*fault);
    return kWriteFailed;
  }
  return 0;
}

}  // namespace flash
