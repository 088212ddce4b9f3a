// Loading through the own INI reader (the diagnostics program's front end).
#include <cctype>
#include <cstdio>

#include "platform/platform.h"
#include "rp1210/config.h"
#include "rp1210/text_ops.h"

namespace rp1210 {
namespace {

// Section of each vendor file that holds the vendor fields and the Devices and Protocols id lists.
constexpr const char* kVendorInformation = "VendorInformation";

// Picks the prefix of a KeyReport line: "INI Error:" or "INI Warning:".
enum class Severity { Warning, Error };

// "INI Warning: [path, 30 columns] Section [section, 40 columns].key, 24 columns and a blank"
// followed by `tail`; the reports of one vendor line up in a console.
std::string KeyReport(Severity severity, const std::string& path, std::string_view section,
                      std::string_view key, const char* tail) {
  const std::string sectionText(section);
  const std::string keyText(key);
  char text[300];
  // The path is padded or cut to 30 columns and the section to 40, but the key is only padded to
  // 24, so a longer key pushes the tail right. Output past 299 characters is cut off.
  std::snprintf(text, sizeof text, "%s[%-30.30s] Section [%-40.40s].%-24s %s\n",
                severity == Severity::Error ? "INI Error:   " : "INI Warning: ", path.c_str(),
                sectionText.c_str(), keyText.c_str(), tail);
  return text;
}

// Copies a found value into an owned string; an absent key stays absent rather than becoming
// empty.
Text Lookup(const IniDocument& document, std::string_view section, std::string_view key) {
  const auto value = document.Lookup(section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

// Missing [VendorInformation] keys are reported in this order.
constexpr VendorKey kVendorReportOrder[] = {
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
    VendorKey::Devices,
    VendorKey::Protocols,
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

// One protocol key: the severity used when it is missing, and the ProtocolRecord member it fills
// through a member pointer, so one loop reads and checks every key.
struct ProtocolKey {
  std::string_view key;
  Severity severity;
  Text ProtocolRecord::*field;
};
// Read and reported in this order.
constexpr ProtocolKey kProtocolKeys[] = {
    {"ProtocolString", Severity::Error, &ProtocolRecord::string},
    {"ProtocolDescription", Severity::Error, &ProtocolRecord::description},
    {"Devices", Severity::Error, &ProtocolRecord::devices},
    {"ProtocolParams", Severity::Warning, &ProtocolRecord::params},
    {"ProtocolSpeed", Severity::Warning, &ProtocolRecord::speed},
};

// The ids of a [VendorInformation] list, at most `capacity` of them; a longer list is reported
// once and its excess ignored, and so is each id outside 0 to kMaxListId.
std::vector<int> IdList(const VendorRecord& vendor, VendorKey key, std::size_t capacity, const char* what,
                        const std::function<void(const std::string&)>& report) {
  std::vector<int> ids;
  const auto value = vendor.document.Lookup(kVendorInformation, VendorKeyName(key));
  // A missing key gives an empty list here; the vendor-field pass in LoadOwnVendor reports the
  // missing key itself.
  if (!value) return ids;
  std::string list(*value);
  // White space is removed before splitting, so " 1, 2 " gives the tokens 1 and 2.
  RemoveWhiteSpace(list);
  for (std::string_view token : ListTokens(list)) {
    // Checked before each token, so it fires only when a token is left over: capacity 2 with
    // "1,2,3" keeps 1 and 2 and warns at 3. Rejected ids do not count toward the limit.
    if (ids.size() == capacity) {
      const std::string tail =
          "lists more than " + std::to_string(capacity) + " " + what + ", the rest are ignored.";
      report(
          KeyReport(Severity::Warning, vendor.iniPath, kVendorInformation, VendorKeyName(key), tail.c_str()));
      break;
    }
    // ListId gives no value for a token it rejects; each such token gets its own error and the
    // loop goes on.
    if (const std::optional<int> id = ListId(token)) {
      ids.push_back(*id);
      continue;
    }
    const std::string tail = "holds the id " + std::string(token) + ", outside 0 to " +
                             std::to_string(kMaxListId) + "; it is ignored.";
    report(KeyReport(Severity::Error, vendor.iniPath, kVendorInformation, VendorKeyName(key), tail.c_str()));
  }
  return ids;
}

// The end of the message for a file that could not be parsed: "not found." for a missing one.
std::string NotReadText(const platform::FileProblem& problem) {
  // A failed parse with no problem recorded is also reported as not found.
  if (problem.kind == platform::FileProblemKind::Missing || !problem) return "not found.";
  return "cannot be read (" + problem.Reason() + ").";
}

}  // namespace

int Rp1210Config::LoadWithOwnReader() {
  // Only the first call loads; later calls return 1 at once without reading any file.
  if (loaded_) return 1;
  loaded_ = true;
  // Vendor records, the master document and the pool_ handed to every ParseFile below all start
  // empty.
  vendors_.clear();
  master_.Clear();
  pool_.Release();

  std::string directory = Directory();
  if (directory.empty()) {
    SinkMessage("\nWarning:  \"WINDIR\" environment variable not set, defaulting to \"C:\\WINDOWS\".\n");
    directory = "c:\\windows";
  }

  const std::string masterPath = platform::JoinPath(directory, "rp121032.ini");
  platform::FileProblem problem;
  if (!master_.ParseFile(masterPath, pool_, &problem)) {
    // A file that is there but cannot be read (a folder, a FIFO, no permission) is not missing.
    SinkMessage("\nError:  Main RP1210 INI file \"" + masterPath + "\" " + NotReadText(problem) + "\n");
    return 0;
  }
  const auto implementations = master_.Lookup("RP1210Support", "APIImplementations");
  if (!implementations) {
    SinkMessage(
        "\nError in RP121032.INI file.  \"APIImplementations\" not found in section \"[RP1210Support]\".\n");
    return 0;
  }

  std::string list(*implementations);
  RemoveWhiteSpace(list);
  CleanList(list, CleanListForm::OwnReader);
  for (std::string_view token : ListTokens(list)) {
    // A token that does not begin with a letter or digit is skipped with no message, before any
    // other check.
    if (!std::isalnum(static_cast<unsigned char>(token.front()))) continue;
    const std::string path = UpperCaseFileName(platform::JoinPath(directory, std::string(token) + ".ini"));
    // Names that IsPlainFileName rejects are reported and never opened.
    if (!IsPlainFileName(token)) {
      SinkMessage("\nError:  Vendor INI File  \"" + path +
                  "\" is not a file of the RP1210 directory.\n\nProgram will ignore this vendor.");
      continue;
    }
    // Only loaded vendors count toward limits_.vendors. Once the limit is reached, the first
    // excess name is reported and the loop ends, so later names get no message.
    if (vendors_.size() == limits_.vendors) {
      SinkMessage("\nWarning:  Vendor INI File  \"" + path + "\" exceeds the limit of " +
                  std::to_string(limits_.vendors) +
                  " vendors.\n\nProgram will ignore this vendor and those after it.");
      break;
    }
    VendorRecord vendor;
    vendor.iniPath = path;
    if (!vendor.document.ParseFile(path, pool_, &problem)) {
      SinkMessage("\nError:  Vendor INI File  \"" + path + "\" " + NotReadText(problem) +
                  "\n\nProgram will ignore this vendor.");
      continue;
    }
    LoadOwnVendor(vendor);
    vendors_.push_back(std::move(vendor));
  }
  // Returns 1 whenever the master list was read, even if no vendor loaded.
  return 1;
}

void Rp1210Config::LoadOwnVendor(VendorRecord& vendor) {
  const IniDocument& document = vendor.document;
  const auto report = [this](const std::string& text) { Report(text); };

  for (int id : IdList(vendor, VendorKey::Devices, limits_.devices, "devices", report)) {
    const std::string section = "DeviceInformation" + std::to_string(id);
    DeviceRecord device;
    device.deviceId = static_cast<std::int16_t>(id);
    const Text description = Lookup(document, section, "DeviceDescription");
    device.name = Lookup(document, section, "DeviceName");
    device.params = Lookup(document, section, "DeviceParams");
    // A missing description or name is an error and missing params a warning, but the device is
    // kept either way.
    if (!description)
      Report(KeyReport(Severity::Error, vendor.iniPath, section, "DeviceDescription", "not found."));
    if (!device.name) Report(KeyReport(Severity::Error, vendor.iniPath, section, "DeviceName", "not found."));
    if (!device.params)
      Report(KeyReport(Severity::Warning, vendor.iniPath, section, "DeviceParams", "not found."));
    // "USB Link,COM1" gives description "USB Link" and port "COM1"; a value with no comma gives
    // port "Auto"; a missing value leaves both empty.
    SplitDeviceDescription(description, device.description, device.port);
    vendor.devices.push_back(std::move(device));
  }

  for (int id : IdList(vendor, VendorKey::Protocols, limits_.protocols, "protocols", report)) {
    const std::string section = "ProtocolInformation" + std::to_string(id);
    ProtocolRecord protocol;
    protocol.protocolId = id;
    // The order of kProtocolKeys sets the order of the messages. Missing ProtocolParams and
    // ProtocolSpeed are warnings; the other keys are errors.
    for (const ProtocolKey& key : kProtocolKeys) {
      protocol.*key.field = Lookup(document, section, key.key);
      if (!(protocol.*key.field))
        Report(KeyReport(key.severity, vendor.iniPath, section, key.key, "not found."));
    }
    vendor.protocols.push_back(std::move(protocol));
  }

  // Each key is read by casting its index to VendorKey, which holds only while the enum runs from
  // 0 to kVendorKeyCount - 1 without gaps.
  for (std::size_t i = 0; i < kVendorKeyCount; ++i) {
    const auto key = static_cast<VendorKey>(i);
    vendor.Info(key) = Lookup(document, kVendorInformation, VendorKeyName(key));
  }
  // Missing vendor fields are reported after all device and protocol reports, in
  // kVendorReportOrder. A missing Devices or Protocols list is an error; any other field is a
  // warning.
  for (VendorKey key : kVendorReportOrder) {
    if (vendor.Info(key)) continue;
    const bool list = key == VendorKey::Devices || key == VendorKey::Protocols;
    Report(KeyReport(list ? Severity::Error : Severity::Warning, vendor.iniPath, kVendorInformation,
                     VendorKeyName(key), "not found."));
  }
}

}  // namespace rp1210
