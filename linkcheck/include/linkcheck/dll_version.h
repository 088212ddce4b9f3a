#pragma once
// The version lines of a vendor library, as a test shows them before binding it: the seven version
// strings of the library file, or a warning saying why there are none.
#include <string>
#include <vector>

namespace linkcheck {

// The keys shown, in this order.
inline constexpr const char* kVersionKeys[] = {"CompanyName",    "FileDescription",  "FileVersion",
                                               "LegalCopyright", "OriginalFilename", "ProductName",
                                               "ProductVersion"};

// The status lines for `dllFileName` ("NAME.DLL"), found where the binder would load it from the
// RP1210 directory `rp1210Dir`: "NAME.DLL: CompanyName          Tarnwell Group" per key found
// ("%s: %-20.20s %-s", the value trimmed), a warning per key missing, or a single warning when the
// file has no version information at all.
std::vector<std::string> DllVersionLines(const std::string& dllFileName, const std::string& rp1210Dir);

}  // namespace linkcheck
