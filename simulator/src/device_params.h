#pragma once
// DeviceParams of a virtual adapter device: `key=value` settings separated by semicolons, e.g.
// "truck=demo-truck.scn;speed=10" or "replay=bus.log;loop=1". Exactly one key names the kind of
// device (see device_kinds.h); the others are options of that kind or of every kind:
//   speed=N       simulated seconds per real second (0 < N <= 100000), default 1
//   clock=manual  time moves only through VirtualAdapter_AdvanceClock (for tests); clock=real is
//                 the default
#include <map>
#include <string>
#include <string_view>

#include "bus.h"

namespace vadapter {

struct DeviceSettings {
  std::string kind;                            // the kind's key, e.g. "truck"
  std::string value;                           // its value, e.g. the scenario file
  std::map<std::string, std::string> options;  // every other key (lower case) with its value
  BusClock clock;
  std::string rp1210Dir;  // folder of the vendor INI; relative file names are taken from here
};

inline constexpr std::size_t kMaxDeviceParamsLength = 1024;

// Splits and checks the text. On failure returns false with a one-line reason in `error`.
// `isKind` tells which keys name a kind.
bool ParseDeviceParams(std::string_view text, bool (*isKind)(std::string_view key), DeviceSettings& out,
                       std::string& error);

// Strict number readers for outside text: the whole text must be the number, within the range.
bool ParseUnsigned(std::string_view text, unsigned long long max, unsigned long long& value);
bool ParseDecimal(std::string_view text, double min, double max, double& value);

// A file named in DeviceParams: absolute, or relative to `dir`; matched without regard to case.
std::string ResolveDeviceFile(const std::string& dir, const std::string& name);

std::string_view Trim(std::string_view text);
std::string Lower(std::string_view text);

}  // namespace vadapter
