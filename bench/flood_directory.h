#pragma once
// A throw-away RP1210 directory with the virtual adapter installed as RI121032 and one device,
// 153, a load generator producing RATE J1939 messages per second on the real clock. The vendor
// file has every key the configuration reader knows, so loading it reports nothing.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/platform.h"
#include "rp1210/config_records.h"

namespace bench {

inline constexpr const char* kFloodVendorEntry = "RI121032 - RLX 6 Plus";
inline constexpr const char* kFloodDeviceEntry = "153, Load generator, USB";

class FloodDirectory {
 public:
  explicit FloodDirectory(long rate) {
    namespace fs = std::filesystem;
    path_ = fs::temp_directory_path() / ("kv-flood-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
    // Where the binder looks for RI121032 here: so/ri121032.so, or RI121032.DLL on Windows.
    const fs::path driver = platform::FileSystemPath(
        platform::VendorLibraryPath("RI121032", nullptr, path_.string()).value_or((path_ / "none").string()));
    fs::create_directories(driver.parent_path());
    fs::copy_file(KV_VIRTUAL_ADAPTER, driver);
    std::ofstream(path_ / "rp121032.ini") << "[RP1210Support]\r\nAPIImplementations=RI121032\r\n";
    std::string ini =
        "[VendorInformation]\r\nName=Load generator\r\nTimestampWeight=1000\r\nDevices=153\r\n"
        "Protocols=100,101\r\n";
    for (std::size_t k = 0; k < rp1210::kVendorKeyCount; ++k) {
      using rp1210::VendorKey;
      const auto key = static_cast<VendorKey>(k);
      if (key == VendorKey::Name || key == VendorKey::TimestampWeight || key == VendorKey::Devices ||
          key == VendorKey::Protocols) {
        continue;
      }
      ini += std::string(rp1210::VendorKeyName(key)) + "=1\r\n";
    }
    ini +=
        "[DeviceInformation153]\r\nDeviceID=153\r\nDeviceDescription=Load generator, USB\r\n"
        "DeviceName=Load\r\nDeviceParams=flood=" +
        std::to_string(rate) + "\r\n";
    for (const char* protocol : {"J1939", "J1708"}) {
      ini += std::string("[ProtocolInformation") + (protocol[4] == '9' ? "100" : "101") +
             "]\r\nProtocolString=" + protocol + "\r\nProtocolDescription=" + protocol +
             "\r\nProtocolParams=1\r\nProtocolSpeed=Auto\r\nDevices=153\r\n";
    }
    std::ofstream(path_ / "RI121032.INI") << ini;
  }
  ~FloodDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  FloodDirectory(const FloodDirectory&) = delete;
  FloodDirectory& operator=(const FloodDirectory&) = delete;

  std::string path() const { return path_.string(); }
  std::string DriverPath() const {
    return platform::VendorLibraryPath("RI121032", nullptr, path_.string()).value_or("");
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace bench
