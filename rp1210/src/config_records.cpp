/*
 * Maps each VendorKey to its key name, and splits a device description into a description and a
 * port for the loaders.
 */
#include "rp1210/config_records.h"

#include "rp1210/text_ops.h"

namespace rp1210 {
namespace {

// Indexed by VendorKey's numeric value, so this order must follow the enum, not any report order.
constexpr std::array<std::string_view, kVendorKeyCount> kVendorKeyNames = {
    "Name",
    "Address1",
    "Address2",
    "City",
    "State",
    "Country",
    "Postal",
    "Telephone",
    "Fax",
    "VendorURL",
    "MessageString",
    "ErrorString",
    "TimestampWeight",
    "AutoDetectCapable",
    "Version",
    "RP1210",
    "DebugLevel",
    "DebugFile",
    "DebugMode",
    "DebugFileSize",
    "NumberOfRTSCTSSessions",
    "CANFormatsSupported",
    "J1939FormatsSupported",
    "J1708FormatsSupported",
    "ISO15765FormatsSupported",
    "Devices",
    "Protocols",
};

}  // namespace

std::string_view VendorKeyName(VendorKey key) {
  return kVendorKeyNames[static_cast<std::size_t>(key)];
}

// The file-name part of iniPath, in upper case.
std::string VendorRecord::ShortName() const {
  std::string name = ShortNameOfPath(iniPath);
  UpperCase(name);
  return name;
}

void SplitDeviceDescription(const Text& value, Text& description, Text& port) {
  if (!value) {
    description.reset();
    port.reset();
    return;
  }
  // The last comma splits, so "Dual CAN, USB,COM2" gives description "Dual CAN, USB" and port
  // "COM2".
  const auto comma = value->rfind(',');
  if (comma == std::string::npos) {
    description = *value;
    port = "Auto";
    return;
  }
  description = value->substr(0, comma);
  port = value->substr(comma + 1);
}

}  // namespace rp1210
