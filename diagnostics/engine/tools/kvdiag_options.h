#pragma once
// Command line of kvdiag:
//   kvdiag [--dir DIR] [--vendor NAME] [--device ID] [--seconds N] [--record FILE] [--log FILE]
//          [--json] [--quiet]
//   kvdiag --replay FILE [--events] [--json] [--quiet]
#include <optional>
#include <string>
#include <vector>

namespace kvdiag {

struct Options {
  std::string dir;                  // RP1210 directory; empty: the platform's
  std::string vendor = "RI121032";  // implementation name of the vendor entry to connect with
  std::string device;               // device id; empty: the entry the window would select
  std::optional<long> seconds;      // run time; none: until SIGINT or SIGTERM
  std::string record;               // recording file; empty: no recording
  std::string log;                  // replayable log (candump and j1708 lines); empty: none
  bool json = false;                // the grids as one JSON object instead of text tables
  bool quiet = false;               // no traces on standard output (replay: no status lines)
  std::string replay;               // a recorded log to analyse instead of an adapter; empty: none
  bool events = false;              // replay: a line per change worth a technician's eye
};

// The bounds of the numeric options; anything outside is a usage error.
inline constexpr long kMaxSeconds = 31'536'000;  // a year
inline constexpr long kMaxDeviceId = 32767;      // RP1210 device ids are 16-bit

inline constexpr const char* kUsage =
    "usage: kvdiag [--dir DIR] [--vendor NAME] [--device ID] [--seconds N] [--record FILE] [--log FILE] "
    "[--json] [--quiet]\n"
    "       kvdiag --replay FILE [--events] [--json] [--quiet]\n";

// Parses the arguments after the program name. False with `error` set on a usage error.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

}  // namespace kvdiag
