// Both configuration front ends (the own reader and the profile front end) over an RP1210
// folder made from the input: the master file, then up to four vendor files V1.INI to V4.INI,
// separated by lines "=====". Loading must stay within the capacities, and every listing must
// give the same count in both its forms, with a buffer that holds whole entries only and is
// always terminated within its size. The link check tool's health check of the master file
// runs over the profile front end's result, whose installed names (what a repair writes) keep
// every loaded vendor.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "rp1210/config.h"
#if __has_include("linkcheck/ini_health.h")
#include "linkcheck/ini_health.h"
#define KV_FUZZ_HEALTH_CHECK 1
#endif

namespace {

constexpr std::size_t kVendorFiles = 4;

std::string VendorFile(std::size_t k) {
  return "V" + std::to_string(k) + ".INI";
}

void WriteFolder(std::string_view input) {
  const fuzz::ScratchDir& dir = fuzz::ScratchDir::Get();
  const std::vector<std::string_view> parts = fuzz::Split(input, "\n=====\n");
  dir.Write("rp121032.ini", parts[0]);
  for (std::size_t k = 1; k <= kVendorFiles; ++k) {
    if (k < parts.size()) {
      dir.Write(VendorFile(k), parts[k]);
    } else {
      dir.Remove(VendorFile(k));
    }
  }
}

// Calls the buffer form of a listing with buffers of several sizes, each exactly that large so
// that a write past it is caught, and compares with the string form.
template <typename StringForm, typename BufferForm>
void CheckListing(StringForm asString, BufferForm intoBuffer) {
  std::string text;
  const int count = asString(text);
  FUZZ_EXPECT(count >= 0);
  FUZZ_EXPECT(intoBuffer(nullptr, 0) == count);
  FUZZ_EXPECT(intoBuffer(nullptr, 100) == count);
  const bool plain = text.find('\0') == std::string::npos;
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{2}, std::size_t{17}, text.size(), text.size() + 1}) {
    if (size == 0) continue;
    const auto buffer = std::make_unique<char[]>(size);
    std::memset(buffer.get(), 'x', size);
    FUZZ_EXPECT(intoBuffer(buffer.get(), size) == count);
    const std::size_t length = ::strnlen(buffer.get(), size);
    FUZZ_EXPECT(length < size);
    if (!plain) continue;
    FUZZ_EXPECT(text.compare(0, length, buffer.get(), length) == 0);
    FUZZ_EXPECT(length == text.size() || length == 0 || text[length] == '|');
    if (size == text.size() + 1) FUZZ_EXPECT(length == text.size());
  }
}

void CheckConfig(rp1210::Rp1210Config& config) {
  using rp1210::Rp1210Config;
  const rp1210::Capacities& limits = config.Limits();
  FUZZ_EXPECT(static_cast<std::size_t>(config.VendorCount()) <= limits.vendors);
  CheckListing([&](std::string& t) { return config.ListVendors(t); },
               [&](char* b, std::size_t n) { return config.ListVendors(b, n); });
  CheckListing([&](std::string& t) { return config.ListVendorNames(t); },
               [&](char* b, std::size_t n) { return config.ListVendorNames(b, n); });
  for (const rp1210::VendorRecord& vendor : config.Vendors()) {
    FUZZ_EXPECT(vendor.devices.size() <= limits.devices);
    FUZZ_EXPECT(vendor.protocols.size() <= limits.protocols);
    const std::string name = vendor.ShortName();
    CheckListing([&](std::string& t) { return config.ListDevices(name, t); },
                 [&](char* b, std::size_t n) { return config.ListDevices(name, b, n); });
    std::vector<int> ids{0, -1, 32767};
    for (const rp1210::DeviceRecord& device : vendor.devices) ids.push_back(device.deviceId);
    for (int id : ids) {
      CheckListing([&](std::string& t) { return config.ListProtocolsForDevice(name, id, t); },
                   [&](char* b, std::size_t n) { return config.ListProtocolsForDevice(name, id, b, n); });
    }
  }
}

void Load(rp1210::FrontEnd frontEnd) {
  rp1210::ConfigHooks hooks;
  hooks.report = [](const std::string&) {};
  hooks.messageSink = [](const std::string&) {};
  hooks.messageBox = [](const std::string&) {};
  hooks.directory = [] { return fuzz::ScratchDir::Get().path(); };
  rp1210::Rp1210Config config(frontEnd, hooks);
  config.LoadConfiguration();
  CheckConfig(config);
  if (frontEnd == rp1210::FrontEnd::Profile) {
    // A repair writes the installed names: every loaded vendor is among them, in its order.
    const auto& installed = config.InstalledNames();
    std::size_t at = 0;
    for (const rp1210::VendorRecord& vendor : config.Vendors()) {
      while (at < installed.size() && installed[at] != vendor.ShortName()) ++at;
      FUZZ_EXPECT(at < installed.size());
      ++at;
    }
  }
#ifdef KV_FUZZ_HEALTH_CHECK
  if (frontEnd == rp1210::FrontEnd::Profile) {
    const linkcheck::HealthCheck health =
        linkcheck::CheckRp1210Ini(config, fuzz::ScratchDir::Get().path(), false);
    FUZZ_EXPECT(health.message.empty() == (health.result == linkcheck::HealthCheck::Result::Healthy));
  }
#endif
  config.UnloadConfiguration();
  FUZZ_EXPECT(config.VendorCount() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFolder(std::string_view(reinterpret_cast<const char*>(data), size));
  Load(rp1210::FrontEnd::OwnReader);
  Load(rp1210::FrontEnd::Profile);
  return 0;
}
