#pragma once
// Test support of the link check tests: a temporary RP1210 directory with vendors whose drivers
// are the virtual adapter or the scripted driver, and a clock that moves time (and a manual-clock
// device of the bound virtual adapter) by exactly what the test run sleeps.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "linkcheck/clock.h"
#include "platform/platform.h"
#include "rp1210/config_records.h"
#include "testsupport/driver_files.h"
#include "testsupport/temp_dir.h"
#include "virtual_adapter/virtual_adapter.h"

namespace linkcheck::testing {

enum class Driver { Virtual, Script, ScriptRp1210A, None };

struct VendorSpec {
  std::string name;  // implementation name ("RI121032")
  Driver driver = Driver::Virtual;
  std::map<int, std::string> devices = {};  // device id -> DeviceParams
  std::string description = {};             // [VendorInformation] Name; empty: "Vendor <name>"
  bool withIni = true;
};

class LctDir {
 public:
  // `listed`: the APIImplementations value; empty: the vendors' names joined by commas.
  explicit LctDir(const std::vector<VendorSpec>& vendors, std::string listed = {}) {
    if (listed.empty()) {
      for (const VendorSpec& v : vendors) listed += (listed.empty() ? "" : ",") + v.name;
    }
    dir_.Write("rp121032.ini", "[RP1210Support]\r\nAPIImplementations=" + listed + "\r\n");
    std::filesystem::copy_file(platform::FileSystemPath(KV_DEMO_SCENARIO),
                               platform::FileSystemPath(dir_.File("demo-truck.scn")));
    for (const VendorSpec& v : vendors) Add(v);
  }

  void Add(const VendorSpec& v) const {
    if (v.withIni) dir_.Write(v.name + ".INI", VendorIni(v));
    const char* driver = v.driver == Driver::Virtual         ? KV_VIRTUAL_ADAPTER
                         : v.driver == Driver::Script        ? LCT_SCRIPT_DRIVER
                         : v.driver == Driver::ScriptRp1210A ? LCT_SCRIPT_DRIVER_A
                                                             : nullptr;
    if (driver != nullptr) testsupport::InstallDriver(dir_.path(), v.name, driver);
  }

  const std::string& path() const { return dir_.path(); }
  // Where the driver of implementation `name` was installed.
  std::string DriverFile(const std::string& name) const {
    return platform::VendorLibraryPath(name, nullptr, dir_.path()).value_or("");
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Write(const std::string& name, const std::string& content) const {
    return dir_.Write(name, content);
  }

  static std::string VendorIni(const VendorSpec& v) {
    std::string ids;
    std::string sections;
    for (const auto& [id, params] : v.devices) {
      ids += (ids.empty() ? "" : ",") + std::to_string(id);
      sections += "\r\n[DeviceInformation" + std::to_string(id) + "]\r\nDeviceID=" + std::to_string(id) +
                  "\r\nDeviceDescription=" + v.name + " device " + std::to_string(id) +
                  ", USB\r\nDeviceName=" + v.name + "\r\nDeviceParams=" + params + "\r\n";
    }
    std::string information = "Name=" + (v.description.empty() ? "Vendor " + v.name : v.description) + "\r\n";
    // Every other key the configuration reader knows, so it has nothing to warn about.
    for (std::size_t k = 0; k < rp1210::kVendorKeyCount; ++k) {
      const auto key = static_cast<rp1210::VendorKey>(k);
      if (key == rp1210::VendorKey::Name || key == rp1210::VendorKey::Devices ||
          key == rp1210::VendorKey::Protocols)
        continue;
      information += std::string(rp1210::VendorKeyName(key)) + "=1\r\n";
    }
    return "[VendorInformation]\r\n" + information + "Devices=" + ids + "\r\nProtocols=100,101\r\n" +
           sections +
           "\r\n[ProtocolInformation100]\r\nProtocolString=J1939\r\nProtocolDescription=SAE J1939\r\n"
           "ProtocolParams=1\r\nProtocolSpeed=Auto\r\nDevices=" +
           ids +
           "\r\n\r\n[ProtocolInformation101]\r\nProtocolString=J1708\r\nProtocolDescription=SAE J1708\r\n"
           "ProtocolParams=1\r\nProtocolSpeed=Auto\r\nDevices=" +
           ids + "\r\n";
  }

 private:
  testsupport::TempDir dir_;
};

// Time that passes only when the test run sleeps. A device of the virtual adapter whose
// DeviceParams say clock=manual moves along with it: the clock opens the driver file the binder
// loads (the loader hands both the same library) and advances that device.
class ManualClock final : public Clock {
 public:
  ManualClock() = default;
  // `burst`: how much further the device's time jumps at the first sleep, so that a load
  // generator overflows the adapter's receive queue once.
  ManualClock(const std::string& driverPath, short device, std::chrono::milliseconds burst = {})
      : device_(device), burst_(burst) {
    if (library_.Open(driverPath)) {
      advance_ =
          reinterpret_cast<fxVirtualAdapter_AdvanceClock>(library_.Symbol("VirtualAdapter_AdvanceClock"));
    }
  }
  std::int64_t NowSeconds() override { return milliseconds_ / 1000; }
  void Sleep(std::chrono::milliseconds duration) override {
    milliseconds_ += duration.count();
    const auto burst = std::exchange(burst_, std::chrono::milliseconds{});
    if (advance_ != nullptr) advance_(device_, static_cast<unsigned>((duration + burst).count()));
  }
  std::int64_t Milliseconds() const { return milliseconds_; }

 private:
  platform::DynamicLibrary library_;
  fxVirtualAdapter_AdvanceClock advance_ = nullptr;
  short device_ = 0;
  std::chrono::milliseconds burst_{};
  std::atomic<std::int64_t> milliseconds_{0};
};

}  // namespace linkcheck::testing
