// rp1210-info: loads the RP1210 configuration the way the programs do and prints what they
// would offer: vendors, devices and, with the profile front end, the protocols of each device.
//
//   rp1210-info [--dir DIR] [--own-reader] [--json] [--bind NAME]
//
// With --bind the tool loads NAME.DLL as the programs do and, when it binds, shows under which
// export (plain or decorated) each RP1210 entry point was found.
//
// Per-key reports go to standard output as the library writes them; texts the programs would
// show in a message box or their status display go to standard error, one message per line.
// With --json standard output carries one JSON document instead (reports included).
// Exit status: 0 when at least one vendor loaded (and the bind, if asked, succeeded), 1
// otherwise, 2 for a usage error.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "rp1210/api.h"
#include "rp1210/config.h"

namespace {

constexpr const char* kUsage = "usage: rp1210-info [--dir DIR] [--own-reader] [--json] [--bind NAME]\n";

struct Options {
  std::optional<std::string> directory;
  bool ownReader = false;
  bool json = false;
  std::optional<std::string> bind;
};

std::optional<Options> ParseArguments(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--dir" && hasValue) {
      options.directory = args[++i];
    } else if (arg == "--bind" && hasValue && !args[i + 1].empty()) {
      options.bind = args[++i];
    } else if (arg == "--own-reader") {
      options.ownReader = true;
    } else if (arg == "--json") {
      options.json = true;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// A message as one line: the line feeds around it dropped, those inside it become one blank.
std::string OneLine(const std::string& text) {
  std::string line;
  bool pendingBreak = false;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      pendingBreak = !line.empty();
      continue;
    }
    if (pendingBreak) line += ' ';
    pendingBreak = false;
    line += c;
  }
  return line;
}

nlohmann::json TextValue(const rp1210::Text& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

nlohmann::json VendorJson(const rp1210::Rp1210Config& config, const rp1210::VendorRecord& vendor) {
  using nlohmann::json;
  const std::string name = vendor.ShortName();
  json information = json::object();
  for (std::size_t i = 0; i < rp1210::kVendorKeyCount; ++i) {
    const auto key = static_cast<rp1210::VendorKey>(i);
    information[std::string(rp1210::VendorKeyName(key))] = TextValue(vendor.Info(key));
  }
  json devices = json::array();
  for (const rp1210::DeviceRecord& device : vendor.devices) {
    json entry = {{"id", device.deviceId},
                  {"description", TextValue(device.description)},
                  {"port", TextValue(device.port)},
                  {"name", TextValue(device.name)},
                  {"params", TextValue(device.params)}};
    if (config.GetFrontEnd() == rp1210::FrontEnd::Profile) {
      std::string protocols;
      config.ListProtocolsForDevice(name, device.deviceId, protocols);
      entry["protocols"] = protocols;
    }
    devices.push_back(std::move(entry));
  }
  json protocols = json::array();
  for (const rp1210::ProtocolRecord& protocol : vendor.protocols) {
    json entry = {{"string", TextValue(protocol.string)},
                  {"description", TextValue(protocol.description)},
                  {"devices", TextValue(protocol.devices)},
                  {"params", TextValue(protocol.params)},
                  {"speed", TextValue(protocol.speed)}};
    if (config.GetFrontEnd() == rp1210::FrontEnd::OwnReader) entry["id"] = protocol.protocolId;
    protocols.push_back(std::move(entry));
  }
  std::string deviceList;
  config.ListDevices(name, deviceList);
  return {{"name", name},       {"iniPath", vendor.iniPath}, {"information", std::move(information)},
          {"devices", devices}, {"protocols", protocols},    {"deviceList", deviceList}};
}

void PrintListing(const rp1210::Rp1210Config& config) {
  std::string text;
  config.ListVendors(text);
  std::printf("vendors: %s\n", text.c_str());
  for (const rp1210::VendorRecord& vendor : config.Vendors()) {
    const std::string name = vendor.ShortName();
    config.ListDevices(name, text);
    std::printf("%s devices: %s\n", name.c_str(), text.c_str());
    if (config.GetFrontEnd() != rp1210::FrontEnd::Profile) continue;
    for (const rp1210::DeviceRecord& device : vendor.devices) {
      config.ListProtocolsForDevice(name, device.deviceId, text);
      std::printf("%s device %d protocols: %s\n", name.c_str(), device.deviceId, text.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::UseUtf8Console();
  const std::optional<Options> options = ParseArguments(platform::CommandLineArguments(argc, argv));
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string directory = options->directory.value_or(platform::Rp1210Directory());

  std::vector<std::string> reports;
  std::vector<std::string> messages;
  rp1210::ConfigHooks hooks;
  hooks.directory = [&directory] { return directory; };
  const auto toStderr = [&messages](const std::string& text) {
    messages.push_back(OneLine(text));
    std::fprintf(stderr, "%s\n", messages.back().c_str());
  };
  hooks.messageSink = toStderr;
  hooks.messageBox = toStderr;
  if (options->json) {
    hooks.report = [&reports](const std::string& text) { reports.push_back(text); };
  } else {
    hooks.report = [](const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); };
  }

  rp1210::Rp1210Config config(options->ownReader ? rp1210::FrontEnd::OwnReader : rp1210::FrontEnd::Profile,
                              std::move(hooks));
  const int loaded = config.LoadConfiguration();
  bool ok = config.VendorCount() > 0;

  std::optional<bool> bound;
  std::string dllName;
  const auto bind = [&] {
    if (!options->bind) return;
    dllName = *options->bind + ".DLL";
    std::fflush(stdout);
    bound = rp1210::BindApi(config.api, dllName, rp1210::BindMode::Strict, stderr, directory) == 1;
    ok = ok && *bound;
  };

  if (options->json) {
    bind();
    nlohmann::json document = {
        {"frontEnd", options->ownReader ? "own-reader" : "profile"},
        {"directory", directory},
        {"loadResult", loaded},
        {"reports", reports},
        {"messages", messages},
    };
    std::string vendors;
    config.ListVendors(vendors);
    document["vendorList"] = vendors;
    document["vendors"] = nlohmann::json::array();
    for (const rp1210::VendorRecord& vendor : config.Vendors()) {
      document["vendors"].push_back(VendorJson(config, vendor));
    }
    if (bound) {
      nlohmann::json exports = nlohmann::json::object();
      for (std::size_t i = 0; i < rp1210::kEntryPointNames.size(); ++i) {
        const std::string_view found = config.api.boundNames[i];
        exports[std::string(rp1210::kEntryPointNames[i])] =
            found.empty() ? nlohmann::json(nullptr) : nlohmann::json(std::string(found));
      }
      document["bind"] = {{"name", dllName}, {"ok", *bound}, {"entryPoints", exports}};
    }
    // Vendor files are not bound to be UTF-8: stray bytes are replaced rather than refused.
    const std::string text = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::printf("%s\n", text.c_str());
  } else {
    PrintListing(config);
    bind();
    if (bound) std::printf("bind %s: %s\n", dllName.c_str(), *bound ? "OK" : "FAILED");
    // Under which export each entry point was found: 32-bit DLLs often have only the decorated
    // stdcall names ("_RP1210_SendMessage@20").
    if (bound && *bound) {
      for (std::size_t i = 0; i < rp1210::kEntryPointNames.size(); ++i) {
        const std::string plain(rp1210::kEntryPointNames[i]);
        const std::string found(config.api.boundNames[i]);
        std::printf("  %-27s %s\n", plain.c_str(), found.empty() ? "not exported" : found.c_str());
      }
    }
  }
  std::fflush(stdout);
  return ok ? 0 : 1;
}
