#include "linkcheck/ini_health.h"

#include "platform/platform.h"

namespace linkcheck {

HealthCheck CheckRp1210Ini(const rp1210::Rp1210Config& config, const std::string& directory,
                           bool needsElevation) {
  const std::string dir = directory.empty() ? std::string("c:\\windows") : directory;
  const std::string path = platform::JoinPath(dir, "rp121032.ini");
  if (!platform::FileExists(path)) {
    return {HealthCheck::Result::MasterMissing,
            "ERROR:  Main RP1210 file (" + path + ") not found in GetWindowsDirectory() directory."};
  }
  std::string raw;
  if (!platform::ReadProfileString(path, "RP1210Support", "APIImplementations", raw) || raw.empty()) {
    return {HealthCheck::Result::KeyUnreadable, "Main RP1210 INI file [" + path +
                                                    "] exists, however unable to read [RP1210Support]->"
                                                    "APIImplementations from it."};
  }
  // What the repair tool would write: a vendor file that exists but cannot be read is no problem
  // the repair can fix (the loader has said why it left it out), so it is no reason to offer it.
  if (config.InstalledList().size() == raw.size()) return {};
  std::string message =
      "Problems found in the RP121032.INI file.  Some RP1210 programs may not work until they are fixed.\n\n"
      "It is suggested that you click the \"Fix/Change RP121032.INI File\" button to make these changes \n\n";
  if (needsElevation) message += "You will need \"Administrator\" privileges to do this.\n";
  return {HealthCheck::Result::Problems, message};
}

}  // namespace linkcheck
