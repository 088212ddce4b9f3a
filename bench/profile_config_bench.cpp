// Loading the RP1210 configuration through the profile front end (the link check and repair
// tools'): every vendor file is read for its 27 vendor keys, three keys of each device and five
// of each protocol, some 900 values a vendor.
//
//   BM_ProfileLoad50x250  50 vendors, each with 250 device records and 30 protocols.
//   BM_ProfileLoad20MB    one vendor whose file is padded to 20 MB by sections before its own.
//   BM_OwnReaderLoad20MB  the same file through the own reader, for comparison.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "rp1210/config.h"

namespace {

namespace fs = std::filesystem;

std::string VendorInformation(int vendor, const std::string& devices, const std::string& protocols) {
  return "[VendorInformation]\r\nName=Vendor " + std::to_string(vendor) +
         "\r\nAddress1=1 Road\r\nAddress2=Suite 2\r\nCity=Town\r\nState=ST\r\nCountry=Land\r\n"
         "Postal=12345\r\nTelephone=555-0100\r\nFax=555-0101\r\nVendorURL=http://vendor.example\r\n"
         "MessageString=MSG\r\nErrorString=ERR\r\nTimestampWeight=1000\r\nAutoDetectCapable=no\r\n"
         "Version=1.0\r\nRP1210=C\r\nDebugLevel=0\r\nDebugFile=debug.log\r\nDebugMode=0\r\n"
         "DebugFileSize=1024\r\nNumberOfRTSCTSSessions=1\r\nCANFormatsSupported=4\r\n"
         "J1939FormatsSupported=1\r\nJ1708FormatsSupported=1\r\nISO15765FormatsSupported=1\r\n"
         "Devices=" +
         devices + "\r\nProtocols=" + protocols + "\r\n";
}

// Values come through 500-character buffers, so 250 device records need one-digit ids: the list
// names ids 0 to 9 over and over, and the file holds sections for 250 devices.
std::string VendorFile(int vendor) {
  std::string devices;
  for (int i = 0; i < 250; ++i) devices += (i == 0 ? "" : ",") + std::to_string(i % 10);
  std::string protocols;
  for (int i = 1; i <= 30; ++i) protocols += (i == 1 ? "" : ",") + std::to_string(i);
  std::string text = VendorInformation(vendor, devices, protocols);
  for (int d = 0; d < 250; ++d) {
    const std::string id = std::to_string(d);
    text += "[DeviceInformation" + id + "]\r\nDeviceID=" + id + "\r\nDeviceDescription=Adapter " + id +
            ", USB\r\nDeviceName=Adapter " + id + "\r\nDeviceParams=truck=demo.scn\r\n";
  }
  for (int p = 1; p <= 30; ++p) {
    const std::string id = std::to_string(p);
    text += "[ProtocolInformation" + id + "]\r\nProtocolString=J1939\r\nProtocolDescription=Protocol " + id +
            "\r\nProtocolSpeed=250,500\r\nProtocolParams=\r\nDevices=0,1,2,3,4,5,6,7,8,9\r\n";
  }
  return text;
}

class RpDirectory {
 public:
  RpDirectory() {
    path_ = fs::temp_directory_path() / ("kv-profile-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
  }
  ~RpDirectory() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  RpDirectory(const RpDirectory&) = delete;
  RpDirectory& operator=(const RpDirectory&) = delete;

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

int LoadOnce(const std::string& directory, rp1210::FrontEnd frontEnd) {
  rp1210::ConfigHooks hooks;
  hooks.report = [](const std::string&) {};
  hooks.messageSink = [](const std::string&) {};
  hooks.messageBox = [](const std::string&) {};
  hooks.directory = [directory] { return directory; };
  rp1210::Rp1210Config config(frontEnd, std::move(hooks));
  return config.LoadConfiguration();
}

void BM_ProfileLoad50x250(benchmark::State& state) {
  RpDirectory dir;
  std::string names;
  for (int v = 0; v < 50; ++v) {
    const std::string name = "VEND" + std::to_string(v);
    names += (v == 0 ? "" : ",") + name;
    dir.Write(name + ".INI", VendorFile(v));
  }
  dir.Write("rp121032.ini", "[RP1210Support]\r\nAPIImplementations=" + names + "\r\n");
  for (auto _ : state) {
    if (LoadOnce(dir.path(), rp1210::FrontEnd::Profile) != 50) state.SkipWithError("not all vendors loaded");
  }
}
BENCHMARK(BM_ProfileLoad50x250)->Unit(benchmark::kMillisecond);

// A vendor file of 20 MB: 20 MB of other sections stand before the vendor's own.
void Write20MBVendor(const RpDirectory& dir) {
  std::string text;
  text.reserve(21 << 20);
  for (int s = 0; text.size() < (20u << 20); ++s) {
    text += "[Filler" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 20; ++k) text += "Key" + std::to_string(k) + "=some value of a filler key\r\n";
  }
  text += VendorFile(0);
  dir.Write("BIG.INI", text);
  dir.Write("rp121032.ini", "[RP1210Support]\r\nAPIImplementations=BIG\r\n");
}

void BM_ProfileLoad20MB(benchmark::State& state) {
  RpDirectory dir;
  Write20MBVendor(dir);
  for (auto _ : state) {
    if (LoadOnce(dir.path(), rp1210::FrontEnd::Profile) != 1) state.SkipWithError("vendor not loaded");
  }
}
BENCHMARK(BM_ProfileLoad20MB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OwnReaderLoad20MB(benchmark::State& state) {
  RpDirectory dir;
  Write20MBVendor(dir);
  for (auto _ : state) {
    if (LoadOnce(dir.path(), rp1210::FrontEnd::OwnReader) != 1) state.SkipWithError("vendor not loaded");
  }
}
BENCHMARK(BM_OwnReaderLoad20MB)->Unit(benchmark::kMillisecond);

}  // namespace
