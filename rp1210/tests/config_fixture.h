#pragma once
// A temporary RP1210 directory and a configuration over it whose reports and messages are kept
// for the test to compare.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "rp1210/config.h"
#include "testsupport/driver_files.h"
#include "testsupport/temp_dir.h"

namespace rp1210test {

// Key lines of a [VendorInformation] section that has every key, Devices and Protocols last.
inline std::string FullVendorInformation(const std::string& name, const std::string& devices,
                                         const std::string& protocols) {
  return "[VendorInformation]\nName=" + name +
         "\nAddress1=1 Road\nAddress2=Suite 2\nCity=Town\nState=ST\nCountry=Land\nPostal=12345\n"
         "Telephone=555-0100\nFax=555-0101\nVendorURL=http://vendor.example\nMessageString=MSG\n"
         "ErrorString=ERR\nTimestampWeight=1000\nAutoDetectCapable=no\nVersion=1.0\nRP1210=C\n"
         "DebugLevel=0\nDebugFile=debug.log\nDebugMode=0\nDebugFileSize=1024\nNumberOfRTSCTSSessions=1\n"
         "CANFormatsSupported=4\nJ1939FormatsSupported=1\nJ1708FormatsSupported=1\n"
         "ISO15765FormatsSupported=1\nDevices=" +
         devices + "\nProtocols=" + protocols + "\n";
}

inline std::string DeviceSection(int id, const std::string& description, const std::string& name = "Adapter",
                                 const std::string& params = "p=1") {
  return "[DeviceInformation" + std::to_string(id) + "]\nDeviceDescription=" + description +
         "\nDeviceName=" + name + "\nDeviceParams=" + params + "\n";
}

inline std::string ProtocolSection(int id, const std::string& string, const std::string& devices) {
  return "[ProtocolInformation" + std::to_string(id) + "]\nProtocolString=" + string +
         "\nProtocolDescription=" + string +
         " Link\nProtocolSpeed=All\nProtocolParams=x\nDevices=" + devices + "\n";
}

// A vendor file without any missing key: devices 1 ("RLX 6 USB, USB") and 2 ("Serial"), protocols
// 1 (J1939 on 1,2) and 2 (J1708 on 1).
inline std::string CompleteVendor(const std::string& name) {
  return FullVendorInformation(name, "1,2", "1,2") + DeviceSection(1, "RLX 6 USB, USB") +
         DeviceSection(2, "Serial") + ProtocolSection(1, "J1939", "1,2") + ProtocolSection(2, "J1708", "1");
}

inline std::string Master(const std::string& implementations) {
  return "[RP1210Support]\nAPIImplementations=" + implementations + "\n";
}

// The vendor path as the own reader's reports show it: cut or padded to 30 columns.
inline std::string Column30(const std::string& path) {
  char text[64];
  std::snprintf(text, sizeof text, "%-30.30s", path.c_str());
  return text;
}

class ConfigUnderTest {
 public:
  explicit ConfigUnderTest(rp1210::FrontEnd frontEnd) : frontEnd_(frontEnd) {}

  testsupport::TempDir dir;
  std::vector<std::string> reports;
  std::vector<std::string> messages;  // message sink or message boxes
  std::string directoryOverride;      // used instead of dir when useOverride is set
  bool useOverride = false;

  rp1210::Rp1210Config& Config() {
    if (!config_) {
      rp1210::ConfigHooks hooks;
      hooks.report = [this](const std::string& t) { reports.push_back(t); };
      hooks.messageSink = [this](const std::string& t) { messages.push_back(t); };
      hooks.messageBox = [this](const std::string& t) { messages.push_back(t); };
      hooks.directory = [this] { return useOverride ? directoryOverride : dir.path(); };
      config_ = std::make_unique<rp1210::Rp1210Config>(frontEnd_, std::move(hooks));
    }
    return *config_;
  }
  int Load() { return Config().LoadConfiguration(); }
  // Path of a vendor file as the loaders name it.
  std::string VendorPath(const std::string& upperName) const { return dir.File(upperName + ".INI"); }

 private:
  rp1210::FrontEnd frontEnd_;
  std::unique_ptr<rp1210::Rp1210Config> config_;
};

}  // namespace rp1210test
