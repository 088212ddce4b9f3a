// COM ports under their own names: the device of COMn is \\.\COMn (the prefix reaches COM10 and
// above, which the bare name does not).
#include "platform/serial_ports.h"

#include "platform/platform.h"
#include "win32/wide.h"

namespace platform {

std::string SerialDeviceDirectory() {
  return "\\\\.";
}

std::string SerialDevicePath(int comNumber, const std::string& deviceDir) {
  if (comNumber < 1 || comNumber > kHighestComPort) return {};
  return JoinPath(deviceDir, "COM" + std::to_string(comNumber));
}

SerialPortState ProbeSerialPort(int comNumber, const std::string& deviceDir) {
  const std::string path = SerialDevicePath(comNumber, deviceDir);
  if (path.empty()) return SerialPortState::Missing;
  // Serial ports are opened exclusively: another program's open refuses ours with access denied,
  // which still means the port is there.
  HANDLE port = ::CreateFileW(win32::Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? SerialPortState::Held
                                                                            : SerialPortState::Missing;
  }
  ::CloseHandle(port);
  return SerialPortState::Free;
}

}  // namespace platform
