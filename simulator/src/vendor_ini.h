#pragma once
// The driver's own vendor INI: found from the driver's file name (<dir>/so/name.so gives
// <dir>/NAME.ini, matched without regard to case; see LocateVendorIni), it says which devices
// exist, what each one is (DeviceParams of [DeviceInformation<id>]) and the unit of the time
// stamps.
#include <cstdint>
#include <optional>
#include <string>

namespace vadapter {

struct VendorIni {
  std::string path;  // the INI file
  std::string dir;   // the RP1210 directory holding it
};

// Where the INI of the driver at `libraryPath` would be. When the driver does not sit in a folder
// named "so", the INI is looked for beside it; when it is not there, in the RP1210 directory (an
// installed Windows driver sits in the system directory, its INI in the Windows directory).
VendorIni LocateVendorIni(const std::string& libraryPath);

// Microseconds per time stamp count: TimestampWeight (or TimeStampWeight) of [VendorInformation];
// 1000 when absent or not a positive number.
std::uint32_t ReadTimestampWeight(const std::string& iniPath);

// Whether `deviceId` is in the Devices list of [VendorInformation] ("150,151,152").
bool DeviceListed(const std::string& iniPath, int deviceId);

// DeviceParams of [DeviceInformation<id>]; false when the section (its DeviceId key) is missing.
bool ReadDeviceParams(const std::string& iniPath, int deviceId, std::string& params);

}  // namespace vadapter
