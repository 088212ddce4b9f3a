#pragma once
// Serial ports under the names Windows gives them: COM1, COM2, ...
//
// On POSIX a COM number stands for one device file, in the mapping Wine made the convention:
//
//   COM1  .. COM32  ->  ttyS0   .. ttyS31
//   COM33 .. COM64  ->  ttyUSB0 .. ttyUSB31
//   COM65 .. COM96  ->  ttyACM0 .. ttyACM31
//
// inside the serial device directory: $SERIAL_DEVICE_DIR when set and not empty, else /dev. A
// test, or a machine whose adapter has another device name, points that directory at a folder of
// symbolic links (ttyUSB0 -> /dev/pts/3), so a port number means the same device to every program
// and flash library of the suite. A Win32 build opens \\.\COMn instead and needs no mapping.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kHighestComPort = 96;

// $SERIAL_DEVICE_DIR when set and not empty, else "/dev".
std::string SerialDeviceDirectory();

// The device file of COMn; empty for a number outside 1..kHighestComPort.
std::string SerialDevicePath(int comNumber, const std::string& deviceDir = SerialDeviceDirectory());

// The number n of a port name "COMn" (letters without regard to case, n in 1..kHighestComPort);
// 0 when `name` is not such a name.
int ComPortNumber(std::string_view name);

enum class SerialPortState {
  Missing,  // no such device, or a ttyS device file with no UART behind it
  Free,     // the device opened (and was closed again at once)
  Held,     // the device exists but another program holds it (Windows: also "access denied",
            // which is how Windows refuses a port that is open elsewhere)
  Denied,   // POSIX: the device exists but this user may not open it (EACCES, EPERM), as for a
            // user outside the group that owns the serial devices
};

// The open test of one port: open for reading and writing without waiting for a carrier and
// without becoming its controlling terminal, close again at once.
SerialPortState ProbeSerialPort(int comNumber, const std::string& deviceDir = SerialDeviceDirectory());

// "COMn" of every port that exists (Free, Held or Denied), in ascending number.
std::vector<std::string> ListSerialPorts(const std::string& deviceDir = SerialDeviceDirectory());

}  // namespace platform
