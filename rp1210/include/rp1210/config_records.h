#pragma once
// The data model of the RP1210 configuration: one VendorRecord per loaded implementation, with
// its DeviceRecords and ProtocolRecords. Both loading front ends fill the same records; a text
// that the vendor file did not give stays absent (and lists as empty).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rp1210/ini_reader.h"

namespace rp1210 {

using Text = std::optional<std::string>;

// The keys of [VendorInformation], in record order.
enum class VendorKey : std::size_t {
  Name,
  Address1,
  Address2,
  City,
  State,
  Country,
  Postal,
  Telephone,
  Fax,
  VendorURL,
  MessageString,
  ErrorString,
  TimestampWeight,
  AutoDetectCapable,
  Version,
  RP1210,
  DebugLevel,
  DebugFile,
  DebugMode,
  DebugFileSize,
  NumberOfRTSCTSSessions,
  CANFormatsSupported,
  J1939FormatsSupported,
  J1708FormatsSupported,
  ISO15765FormatsSupported,
  Devices,
  Protocols,
};
inline constexpr std::size_t kVendorKeyCount = 27;

// The key as the INI file spells it ("VendorURL").
std::string_view VendorKeyName(VendorKey key);

struct DeviceRecord {
  std::int16_t deviceId = 0;
  Text description;  // DeviceDescription before its last comma (all of it without a comma)
  Text port;         // after the last comma, unchanged; "Auto" without a comma
  Text name;         // DeviceName
  Text params;       // DeviceParams
};

struct ProtocolRecord {
  int protocolId = 0;  // own reader only; the profile front end leaves it 0
  Text description;    // ProtocolDescription
  Text string;         // ProtocolString ("J1939", "J1708", ...)
  Text params;         // ProtocolParams
  Text speed;          // ProtocolSpeed
  Text devices;        // Devices: comma list of the ids of the devices that carry this protocol
};

struct VendorRecord {
  // Directory, separator, NAME ".INI"; the file name in upper case, the directory as given.
  std::string iniPath;
  std::array<Text, kVendorKeyCount> information;
  std::vector<DeviceRecord> devices;
  std::vector<ProtocolRecord> protocols;
  IniDocument document;  // own reader only: the parsed vendor file

  const Text& Info(VendorKey key) const { return information[static_cast<std::size_t>(key)]; }
  Text& Info(VendorKey key) { return information[static_cast<std::size_t>(key)]; }
  // NAME: the file name of iniPath up to its first dot, in upper case ("RI121032").
  std::string ShortName() const;
};

// DeviceDescription split at its last comma into description and port.
void SplitDeviceDescription(const Text& value, Text& description, Text& port);

}  // namespace rp1210
