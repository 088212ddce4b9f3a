/*
 * Parses kvdiag's arguments left to right into Options and stops at the first usage error, with
 * its message in `error`. Each option that takes a value reads the next argument through the
 * `value` lambda, which also moves the index past it. After the loop, two cross-checks reject
 * adapter options given with --replay, and --events given without it.
 */
#include "kvdiag_options.h"

#include "rp1210/text_ops.h"

namespace kvdiag {

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  // Options that choose or use an adapter, which a replay does without.
  std::string adapterOption;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Captures `i` by reference, so the loop skips the consumed value; "--dir --json" therefore
    // takes "--json" as the directory.
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (arg == "--dir" || arg == "--vendor" || arg == "--device" || arg == "--seconds" || arg == "--record" ||
        arg == "--log") {
      adapterOption = arg;
    }
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--events") {
      options.events = true;
    } else if (arg == "--replay") {
      if (!value(options.replay)) return false;
      if (options.replay.empty()) {
        error = "--replay needs a file name";
        return false;
      }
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
      // Only the range is checked; the text is kept as typed, and RunKvdiag compares it as text
      // with each device entry's first field.
      if (!rp1210::ParseWholeNumber(options.device, 0, kMaxDeviceId)) {
        error = "--device needs a device id from 0 to " + std::to_string(kMaxDeviceId);
        return false;
      }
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
      const std::optional<long long> seconds = rp1210::ParseWholeNumber(text, 0, kMaxSeconds);
      if (!seconds) {
        error = "--seconds needs a whole number of seconds from 0 to " + std::to_string(kMaxSeconds);
        return false;
      }
      // The bound kMaxSeconds keeps the value well within a long.
      options.seconds = static_cast<long>(*seconds);
    } else {
      error = "unknown argument " + arg;
      return false;
    }
  }
  // Checked after the loop, so the order does not matter: "--dir X --replay F" and "--replay F
  // --dir X" are both rejected.
  if (!options.replay.empty() && !adapterOption.empty()) {
    error = adapterOption + " does not go with --replay, which reads a log without an adapter";
    return false;
  }
  if (options.events && options.replay.empty()) {
    error = "--events goes with --replay";
    return false;
  }
  return true;
}

}  // namespace kvdiag
