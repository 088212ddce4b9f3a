#pragma once
// The command line of `lct`, the console front end of the link check tool:
//   lct [--dir DIR] --vendor NAME --device ID --protocol TEXT [--seconds N] [--json] [--quiet]
//   lct [--dir DIR] --list [--json]
#include <optional>
#include <string>
#include <vector>

namespace linkcheck::console {

// Exit status of lct.
enum ExitStatus {
  kTestPassed = 0,
  kNoMessages = 1,     // connected, but no message was seen
  kConnectFailed = 2,  // RP1210_ClientConnect failed
  kNotBound = 3,       // the library could not be loaded or lacks a required entry point
  kNoVendors = 4,      // no vendor could be loaded from rp121032.ini
  kReadProblems = 5,   // connected, but reads failed or the adapter lost messages
  kUsage = 64,         // the command line was wrong
  kInterrupted = 130,  // stopped by Ctrl-C or SIGTERM (the client disconnected where it could be)
};

struct Options {
  std::optional<std::string> dir;
  bool list = false;
  bool help = false;
  std::string vendor;
  std::string device;
  std::string protocol;
  int seconds = 5;
  bool json = false;
  bool quiet = false;
};

inline constexpr int kMaxSeconds = 3600;
inline constexpr int kMaxDeviceId = 32767;

// The options, or an error message for standard error.
struct Parsed {
  std::optional<Options> options;
  std::string error;
};
Parsed ParseOptions(const std::vector<std::string>& args);

std::string Usage();

}  // namespace linkcheck::console
