/*
 * Locates the driver's vendor INI from the driver's own path, then reads its time stamp weight,
 * its device list and each device's parameters through the platform's profile-string reader.
 * LocateVendorIni comes first; the other functions take the path it returns.
 */
#include "vendor_ini.h"

#include "device_params.h"
#include "platform/platform.h"

namespace vadapter {

namespace {

std::size_t LastSeparator(const std::string& path) {
  // Scans from the end and returns the index of the last separator, or npos when there is none.
  for (std::size_t i = path.size(); i > 0; --i) {
    if (platform::IsPathSeparator(path[i - 1])) return i - 1;
  }
  return std::string::npos;
}

}  // namespace

VendorIni LocateVendorIni(const std::string& libraryPath) {
  const std::size_t slash = LastSeparator(libraryPath);
  std::string folder = slash == std::string::npos ? std::string(".") : libraryPath.substr(0, slash);
  std::string file = slash == std::string::npos ? libraryPath : libraryPath.substr(slash + 1);
  // E.g. "/opt/x/so/libfoo.so" gives folder "/opt/x/so" and file "LIBFOO", and the "so" step below
  // then turns the folder into "/opt/x".
  if (const std::size_t dot = file.rfind('.'); dot != std::string::npos) file.resize(dot);
  for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  const std::size_t parent = LastSeparator(folder);
  const std::string last = parent == std::string::npos ? folder : folder.substr(parent + 1);
  // The folder name is compared with "so" in lower case; "/so/lib.so" leaves an empty folder,
  // which the next line turns into the root.
  if (Lower(last) == "so") folder = parent == std::string::npos ? std::string(".") : folder.substr(0, parent);
  if (folder.empty()) folder = std::string(1, platform::kPathSeparator);
  const std::string beside = platform::ResolvePath(platform::JoinPath(folder, file + ".ini"));
  if (platform::FileExists(beside)) return VendorIni{beside, folder};
  // Installed on Windows: the DLL in the system directory, its INI in the Windows directory.
  const std::string rp1210Dir = platform::Rp1210Directory();
  const std::string installed = platform::ResolvePath(platform::JoinPath(rp1210Dir, file + ".ini"));
  if (platform::FileExists(installed)) return VendorIni{installed, rp1210Dir};
  // When neither file exists, the location beside the driver is returned anyway.
  return VendorIni{beside, folder};
}

std::uint32_t ReadTimestampWeight(const std::string& iniPath) {
  std::string value;
  unsigned long long weight = 0;
  // Key names are compared without regard to case, so both spellings vendors use are found.
  if (platform::ReadProfileString(iniPath, "VendorInformation", "TimestampWeight", value) &&
      ParseUnsigned(value, 1'000'000, weight) && weight > 0) {
    // Accepts 1 to 1,000,000; zero, larger or unparsable values fall back to 1000.
    return static_cast<std::uint32_t>(weight);
  }
  return 1000;
}

bool DeviceListed(const std::string& iniPath, int deviceId) {
  std::string list;
  if (!platform::ReadProfileString(iniPath, "VendorInformation", "Devices", list)) return false;
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    unsigned long long id = 0;
    // Entries that do not parse or that exceed 32767 are skipped without ending the search, so a
    // later entry can still match.
    if (ParseUnsigned(rest.substr(0, comma), 32767, id) && static_cast<int>(id) == deviceId) return true;
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return false;
}

bool ReadDeviceParams(const std::string& iniPath, int deviceId, std::string& params) {
  const std::string section = "DeviceInformation" + std::to_string(deviceId);
  std::string id;
  // The section counts as present only when its DeviceId key can be read; that key's value is not
  // checked.
  if (!platform::ReadProfileString(iniPath, section, "DeviceId", id)) return false;
  params.clear();
  // DeviceParams is optional: the result of this read is ignored, so a section without it still
  // returns true.
  platform::ReadProfileString(iniPath, section, "DeviceParams", params);
  return true;
}

}  // namespace vadapter
