#include "kvdiag_options.h"

#include <cerrno>
#include <cstdlib>

namespace kvdiag {

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--dir") {
      if (!value(options.dir)) return false;
    } else if (arg == "--vendor") {
      if (!value(options.vendor)) return false;
      if (options.vendor.empty()) {
        error = "--vendor needs a name";
        return false;
      }
    } else if (arg == "--device") {
      if (!value(options.device)) return false;
    } else if (arg == "--record") {
      if (!value(options.record)) return false;
    } else if (arg == "--log") {
      if (!value(options.log)) return false;
      if (options.log.empty()) {
        error = "--log needs a file name";
        return false;
      }
    } else if (arg == "--seconds") {
      std::string text;
      if (!value(text)) return false;
      char* end = nullptr;
      errno = 0;
      const long seconds = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || errno != 0 || seconds < 0) {
        error = "--seconds needs a whole number of seconds, 0 or more";
        return false;
      }
      options.seconds = seconds;
    } else {
      error = "unknown argument " + arg;
      return false;
    }
  }
  return true;
}

}  // namespace kvdiag
