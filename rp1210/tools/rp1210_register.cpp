// rp1210-register: adds a driver's implementation name to APIImplementations of the master file
// rp121032.ini, or takes it out again, changing nothing else in the file: the registration step
// of an installer (see rp1210/registration.h).
//
//   rp1210-register [--dir DIR] --add NAME
//   rp1210-register [--dir DIR] --remove NAME
//
// DIR is the RP1210 directory (the Windows directory, or $RP1210_DIR, when not given).
// Exit status: 0 when done, also when the name was listed already (--add) or not listed
// (--remove); 1 when the file could not be changed (the reason on standard error); 2 for a usage
// error.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "rp1210/registration.h"

namespace {

constexpr const char* kUsage = "usage: rp1210-register [--dir DIR] --add NAME | --remove NAME\n";

struct Options {
  std::string directory;
  std::string name;
  rp1210::RegistrationChange change = rp1210::RegistrationChange::Add;
};

std::optional<Options> ParseArguments(const std::vector<std::string>& args) {
  Options options;
  bool haveChange = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
    if (arg == "--dir") {
      options.directory = args[++i];
    } else if ((arg == "--add" || arg == "--remove") && !haveChange) {
      options.change = arg == "--add" ? rp1210::RegistrationChange::Add : rp1210::RegistrationChange::Remove;
      options.name = args[++i];
      haveChange = true;
    } else {
      return std::nullopt;
    }
  }
  if (!haveChange) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  platform::UseUtf8Console();
  const std::optional<Options> options = ParseArguments(platform::CommandLineArguments(argc, argv));
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string directory = options->directory.empty() ? platform::Rp1210Directory() : options->directory;
  const std::string master = platform::ResolvePath(platform::JoinPath(directory, "rp121032.ini"));
  std::string error;
  if (!rp1210::RegisterImplementation(master, options->name, options->change, error)) {
    std::fprintf(stderr, "rp1210-register: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
