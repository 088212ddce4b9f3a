// Loading through the platform's private-profile reader (the link check and repair tools' front
// end).
#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "rp1210/config.h"
#include "rp1210/text_ops.h"

namespace rp1210 {
namespace {

// The programs read values into buffers of 500 characters.
constexpr std::size_t kValueLength = 499;
constexpr std::size_t kWholeValue = std::string::npos;

// A value as a Windows program sees it through its 500-character buffer: cut to 499 characters
// (or `length`) and at a NUL, and absent when the reader returns nothing (a missing key and an empty value
// look alike). Each file is parsed once per load and asked for all its values, with the answers
// ReadProfileString would give.
Text ReadValue(const platform::ProfileDocument& file, std::string_view section, std::string_view key,
               std::size_t length = kValueLength) {
  const auto found = file.Find(section, key);
  if (!found) return std::nullopt;
  std::string value(found->substr(0, std::min({found->size(), length, found->find('\0')})));
  if (value.empty()) return std::nullopt;
  return value;
}

// Missing [VendorInformation] keys are read and reported in this order (Devices and Protocols,
// which come last, are handled apart).
constexpr VendorKey kVendorReadOrder[] = {
    VendorKey::Name,
    VendorKey::Address1,
    VendorKey::Address2,
    VendorKey::City,
    VendorKey::State,
    VendorKey::Country,
    VendorKey::Postal,
    VendorKey::Telephone,
    VendorKey::Fax,
    VendorKey::MessageString,
    VendorKey::ErrorString,
    VendorKey::TimestampWeight,
    VendorKey::VendorURL,
    VendorKey::AutoDetectCapable,
    VendorKey::Version,
    VendorKey::RP1210,
    VendorKey::DebugLevel,
    VendorKey::DebugFile,
    VendorKey::DebugMode,
    VendorKey::DebugFileSize,
    VendorKey::NumberOfRTSCTSSessions,
    VendorKey::CANFormatsSupported,
    VendorKey::J1939FormatsSupported,
    VendorKey::J1708FormatsSupported,
    VendorKey::ISO15765FormatsSupported,
};

enum class Where { ErrorLine, WarningLine, MessageBox };

struct KeySpec {
  std::string_view key;
  Where where;
};
constexpr KeySpec kDeviceKeys[] = {
    {"DeviceDescription", Where::ErrorLine},
    {"DeviceName", Where::ErrorLine},
    {"DeviceParams", Where::ErrorLine},
};
struct ProtocolKeySpec {
  std::string_view key;
  Where where;
  Text ProtocolRecord::*field;
};
constexpr ProtocolKeySpec kProtocolKeys[] = {
    {"ProtocolDescription", Where::ErrorLine, &ProtocolRecord::description},
    {"ProtocolString", Where::ErrorLine, &ProtocolRecord::string},
    {"ProtocolParams", Where::WarningLine, &ProtocolRecord::params},
    {"ProtocolSpeed", Where::WarningLine, &ProtocolRecord::speed},
    {"Devices", Where::MessageBox, &ProtocolRecord::devices},
};

std::string SectionKeyMessage(Where where, const std::string& path, const std::string& section,
                              std::string_view key) {
  const char* head = where == Where::WarningLine ? "INI Warning:  \"" : "INI Error:  \"";
  return head + path + "\" section [" + section + "] parameter \"" + std::string(key) + "\" not found.\n";
}

// Whether anything at all stands at `path` (matched without regard to case): a vendor file that is
// there, readable or not. Only a plain absence counts as missing.
bool VendorFileExists(const std::string& path) {
  platform::RegularFile file;
  platform::FileProblem problem;
  return file.Open(platform::ResolvePath(path), &problem) ||
         problem.kind != platform::FileProblemKind::Missing;
}

// How the list spelled `token` when the spelling had white space inside: the profile form's
// cleaning reads "A B" as AB.
std::optional<std::string> SpellingWithWhiteSpace(const std::vector<std::string_view>& written,
                                                  std::string_view token) {
  for (std::string_view entry : written) {
    if (entry.size() == token.size()) continue;  // nothing was taken out of this one
    std::string cleaned(entry);
    RemoveWhiteSpace(cleaned);
    if (cleaned == token) return std::string(entry);
  }
  return std::nullopt;
}

// The number of records a list makes: one more than its commas as read, at most `capacity`.
std::size_t RecordCount(const std::string& asRead, std::size_t capacity) {
  return std::min<std::size_t>(std::count(asRead.begin(), asRead.end(), ',') + 1, capacity);
}

}  // namespace

int Rp1210Config::LoadWithProfile() {
  installed_.clear();
  std::string directory = Directory();
  if (directory.empty()) directory = "c:\\windows";

  const std::string masterPath = platform::JoinPath(directory, "rp121032.ini");
  platform::ProfileDocument master;
  platform::FileProblem problem;
  if (!master.Load(masterPath, &problem) && problem.kind == platform::FileProblemKind::Missing) {
    BoxMessage("ERROR:  Main RP1210 file (" + masterPath + ") not found in GetWindowsDirectory() directory.");
    return 0;
  }
  // The whole list, not the 499 characters a Windows program's buffer would hold: a name cut at
  // the buffer's end would be reported missing, and a repair written from the cut list would
  // remove every implementation after it.
  Text implementations = ReadValue(master, "RP1210Support", "APIImplementations", kWholeValue);
  if (!implementations) {
    BoxMessage("Main RP1210 INI file [" + masterPath +
               "] exists, however unable to read [RP1210Support]->APIImplementations from it.");
    return 0;
  }

  const std::string asWritten = *implementations;
  const std::vector<std::string_view> written = ListEntries(asWritten);
  // A vendor file whose name has white space inside ("A B.ini") is no file of the cleaned name,
  // which the loader looks for, but it is installed all the same: a repair keeps it as written.
  const auto keptAsWritten = [&](std::string_view token) {
    const std::optional<std::string> spelled = SpellingWithWhiteSpace(written, token);
    if (!spelled) return false;
    const std::string path = UpperCaseFileName(platform::JoinPath(directory, *spelled + ".ini"));
    if (!VendorFileExists(path)) return false;
    installed_.push_back(ShortNameOfPath(path));
    BoxMessage("RP1210 API filename [" + path + "] found in main RP1210 INI file [" + masterPath +
               "] has white space in its name and will be ignored.");
    return true;
  };

  CleanList(*implementations, CleanListForm::Profile);
  bool full = false;
  for (std::string_view token : ListTokens(*implementations)) {
    const std::string path = UpperCaseFileName(platform::JoinPath(directory, std::string(token) + ".ini"));
    if (!IsPlainFileName(token)) {
      if (!std::isalnum(static_cast<unsigned char>(token.front()))) continue;
      BoxMessage("RP1210 API filename [" + path + "] found in main RP1210 INI file [" + masterPath +
                 "] is not a file of the RP1210 directory and will be ignored.");
      continue;
    }
    // Past the capacity, and for names the loader skips, only whether the file is there counts.
    if (full || !std::isalnum(static_cast<unsigned char>(token.front()))) {
      if (VendorFileExists(path)) {
        installed_.push_back(ShortNameOfPath(path));
      } else {
        keptAsWritten(token);
      }
      continue;
    }
    platform::ProfileDocument file;
    if (!file.Load(path, &problem)) {
      if (problem.kind != platform::FileProblemKind::Missing) {
        // A file that is there but cannot be read is no more use to a program than a missing one,
        // but it is installed: a repair keeps it.
        installed_.push_back(ShortNameOfPath(path));
        BoxMessage("RP1210 API filename [" + path + "] found in main RP1210 INI file [" + masterPath +
                   "] cannot be read (" + problem.Reason() + ") and will be ignored.");
        continue;
      }
      if (keptAsWritten(token)) continue;
      // Virtual adapters are listed on machines that do not always carry their files. The whole
      // path counts, as written: "SIM.VIRTUAL" is one of them too.
      std::string upperPath = path;
      UpperCase(upperPath);
      if (upperPath.find("VIRT") == std::string::npos) {
        BoxMessage("RP1210 API filename [" + path + "] found in main RP1210 INI file [" + masterPath +
                   "] does not exist and will be ignored.");
      }
      continue;
    }
    installed_.push_back(ShortNameOfPath(path));
    if (vendors_.size() == limits_.vendors) {
      BoxMessage("RP1210 API filename [" + path + "] found in main RP1210 INI file [" + masterPath +
                 "] exceeds the limit of " + std::to_string(limits_.vendors) +
                 " implementations and will be ignored, as will those after it.");
      full = true;
      continue;
    }
    VendorRecord vendor;
    vendor.iniPath = path;
    LoadProfileVendor(vendor, file);
    vendors_.push_back(std::move(vendor));
  }
  return VendorCount();
}

void Rp1210Config::LoadProfileVendor(VendorRecord& vendor, const platform::ProfileDocument& file) {
  const std::string& path = vendor.iniPath;
  for (VendorKey key : kVendorReadOrder) {
    vendor.Info(key) = ReadValue(file, "VendorInformation", VendorKeyName(key));
    if (vendor.Info(key)) continue;
    Report("INI Warning (RP1210A?):  \"" + path + "\" Section [VendorInformation] Parameter \"" +
           std::string(VendorKeyName(key)) + "\" not found.\n\n");
  }

  // A list of ids: the records it makes (counted on the value as read), its cleaned tokens.
  const auto readList = [&](VendorKey key, std::size_t capacity,
                            const char* what) -> std::vector<std::string> {
    Text& stored = vendor.Info(key);
    stored = ReadValue(file, "VendorInformation", VendorKeyName(key));
    if (!stored) {
      BoxMessage("INI Error:  \"" + path + "\" Section [VendorInformation] Parameter \"" +
                 std::string(VendorKeyName(key)) + "\" not found.");
      return {};
    }
    const std::size_t commas = static_cast<std::size_t>(std::count(stored->begin(), stored->end(), ','));
    if (commas + 1 > capacity) {
      Report("INI Warning:  \"" + path + "\" Section [VendorInformation] Parameter \"" +
             std::string(VendorKeyName(key)) + "\" lists more than " + std::to_string(capacity) + " " + what +
             ", the rest will be ignored.\n\n");
    }
    const std::size_t count = RecordCount(*stored, capacity);
    CleanIdList(*stored);
    std::vector<std::string> tokens(count);
    const auto parsed = ListTokens(*stored);
    for (std::size_t k = 0; k < count && k < parsed.size(); ++k) tokens[k] = std::string(parsed[k]);
    // An id no RP1210 call can take makes no record at all, rather than one under a wrapped id.
    std::erase_if(tokens, [&](const std::string& token) {
      if (token.empty() || ListId(token)) return false;
      BoxMessage("INI Error:  \"" + path + "\" Section [VendorInformation] Parameter \"" +
                 std::string(VendorKeyName(key)) + "\" holds the id [" + token + "], outside 0 to " +
                 std::to_string(kMaxListId) + ".  Ignoring");
      return true;
    });
    return tokens;
  };

  const std::vector<std::string> deviceTokens = readList(VendorKey::Devices, limits_.devices, "devices");
  if (!vendor.Info(VendorKey::Devices)) return;  // no devices and no protocols
  const std::vector<std::string> protocolTokens =
      readList(VendorKey::Protocols, limits_.protocols, "protocols");

  vendor.devices.resize(deviceTokens.size());
  for (std::size_t k = 0; k < deviceTokens.size(); ++k) {
    if (deviceTokens[k].empty()) continue;  // a record the count rule made but no token fills
    DeviceRecord& device = vendor.devices[k];
    device.deviceId = static_cast<std::int16_t>(ListId(deviceTokens[k]).value_or(0));
    const std::string section = "DeviceInformation" + std::to_string(device.deviceId);
    const Text description = ReadValue(file, section, "DeviceDescription");
    device.name = ReadValue(file, section, "DeviceName");
    device.params = ReadValue(file, section, "DeviceParams");
    const Text* values[] = {&description, &device.name, &device.params};
    for (std::size_t i = 0; i < std::size(kDeviceKeys); ++i) {
      if (!*values[i])
        Report(SectionKeyMessage(kDeviceKeys[i].where, path, section, kDeviceKeys[i].key) + "\n");
    }
    SplitDeviceDescription(description, device.description, device.port);
  }

  vendor.protocols.resize(protocolTokens.size());
  for (std::size_t k = 0; k < protocolTokens.size(); ++k) {
    if (protocolTokens[k].empty()) continue;
    ProtocolRecord& protocol = vendor.protocols[k];
    const std::string section = "ProtocolInformation" + std::to_string(ListId(protocolTokens[k]).value_or(0));
    for (const ProtocolKeySpec& key : kProtocolKeys) protocol.*key.field = ReadValue(file, section, key.key);
    if (protocol.devices) CleanIdList(*protocol.devices);
    for (const ProtocolKeySpec& key : kProtocolKeys) {
      if (protocol.*key.field) continue;
      const std::string message = SectionKeyMessage(key.where, path, section, key.key);
      if (key.where == Where::MessageBox) {
        BoxMessage(message);
      } else {
        Report(message + "\n");
      }
    }
  }
}

}  // namespace rp1210
