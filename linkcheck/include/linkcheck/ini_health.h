#pragma once
// The RP121032.INI health check: does APIImplementations name exactly the installed vendors, the
// list the repair tool would write (Rp1210Config::InstalledNames)? An entry whose vendor file is
// missing, blanks, empty entries or a trailing comma all make the raw value longer than that list;
// only the lengths are compared, so a difference in letter case alone is no problem. A vendor file
// that exists but cannot be read is left out of the loaded vendors (the loader says why), but a
// repair keeps it, so it is no problem here.
#include <string>

#include "rp1210/config.h"

namespace linkcheck {

struct HealthCheck {
  enum class Result {
    Healthy,
    MasterMissing,  // no rp121032.ini: message box without owner
    KeyUnreadable,  // no APIImplementations: message box without owner
    Problems,       // message box owned by the window, offering the repair tool
  };
  Result result = Result::Healthy;
  std::string message;  // empty when healthy
};

// `directory`: the RP1210 directory ("c:\\windows" is used when empty); `needsElevation`: whether
// changing files there takes administrator rights, which the problems message then says.
HealthCheck CheckRp1210Ini(const rp1210::Rp1210Config& config, const std::string& directory,
                           bool needsElevation);

}  // namespace linkcheck
