#include "platform/serial_ports.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {
namespace {

struct DeviceFamily {
  const char* prefix;
  int firstCom;
};
// Each family covers 32 COM numbers from firstCom on.
constexpr std::array<DeviceFamily, 3> kFamilies{{{"ttyS", 1}, {"ttyUSB", 33}, {"ttyACM", 65}}};
constexpr int kPortsPerFamily = 32;

bool IsOnBoardUart(int comNumber) {
  return comNumber <= kPortsPerFamily;
}

// The kernel creates ttyS device files for every UART slot it reserves, wired or not; a slot with
// no UART reports the type "unknown" and is not a port.
bool UartIsPresent(int fd) {
  serial_struct info{};
  if (::ioctl(fd, TIOCGSERIAL, &info) != 0) return true;  // not a UART driver: take the open's word
  return info.type != PORT_UNKNOWN;
}

}  // namespace

std::string SerialDeviceDirectory() {
  const char* dir = std::getenv("SERIAL_DEVICE_DIR");
  if (dir != nullptr && *dir != '\0') return dir;
  return "/dev";
}

std::string SerialDevicePath(int comNumber, const std::string& deviceDir) {
  if (comNumber < 1 || comNumber > kHighestComPort) return {};
  const DeviceFamily& family = kFamilies[static_cast<std::size_t>((comNumber - 1) / kPortsPerFamily)];
  return JoinPath(deviceDir, family.prefix + std::to_string(comNumber - family.firstCom));
}

SerialPortState ProbeSerialPort(int comNumber, const std::string& deviceDir) {
  const std::string path = SerialDevicePath(comNumber, deviceDir);
  if (path.empty()) return SerialPortState::Missing;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return SerialPortState::Missing;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Busy (held exclusively by another program) and access denied both mean the port is there,
    // but only the first is another program's doing: the second needs the user's rights mended.
    const int error = errno;
    if (error == EBUSY) return SerialPortState::Held;
    return error == EACCES || error == EPERM ? SerialPortState::Denied : SerialPortState::Missing;
  }
  const bool present = !IsOnBoardUart(comNumber) || UartIsPresent(fd);
  ::close(fd);
  return present ? SerialPortState::Free : SerialPortState::Missing;
}

}  // namespace platform
