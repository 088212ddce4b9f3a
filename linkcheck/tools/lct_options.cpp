/*
 * Builds the usage text and turns the argument list into Options in one pass. Flags are set as
 * they appear, and valued options take the next argument. The first unknown argument, missing or
 * empty value, out-of-range device id or bad seconds count ends the parse. The combinations are
 * then checked: --help accepts anything that parsed, --list refuses the test options, and a test
 * needs vendor, device and protocol. Every failure returns Parsed with no options and an error
 * starting with "lct: ".
 */
#include "lct_options.h"

#include <charconv>

#include "platform/platform.h"
#include "rp1210/text_ops.h"

namespace linkcheck::console {

std::string Usage() {
  // The default-directory macro is a string literal, joined to the text around it at compile time.
  return "usage: lct [--dir DIR] --vendor NAME --device ID --protocol TEXT [--seconds N] [--json] [--quiet]\n"
         "       lct [--dir DIR] --list [--json]\n"
         "\n"
         "Tests an RP1210 adapter: connects to device ID of vendor NAME with protocol TEXT, reads the\n"
         "bus for N seconds (default 5) and prints the results report. Status lines go to standard\n"
         "error, one line per message read to standard output (not with --quiet), then the report.\n"
         "--json prints one JSON object instead. --list prints the vendor, device and protocol lists\n"
         "of the RP1210 directory (DIR, else $RP1210_DIR, else " PLATFORM_DEFAULT_RP1210_DIRECTORY_TEXT
         ") and the RP121032.INI check.\n"
         "\n"
         "Exit status: 0 test passed, 1 connected but saw no messages, 2 connect failed,\n"
         "3 library could not be bound, 4 no vendors, 5 reads failed or messages were lost,\n"
         "64 usage error, 130 interrupted.\n";
}

Parsed ParseOptions(const std::vector<std::string>& args) {
  Options o;
  // Presence is tracked apart from the values, because o.seconds has a default and empty strings
  // could not be told apart from absent options.
  bool haveVendor = false;
  bool haveDevice = false;
  bool haveProtocol = false;
  bool haveSeconds = false;
  auto fail = [](std::string why) { return Parsed{std::nullopt, "lct: " + why}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Consumes the next argument by moving i forward, whatever that argument is: "--vendor
    // --device" takes "--device" as the vendor name.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--list") {
      o.list = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--dir" || a == "--vendor" || a == "--device" || a == "--protocol" || a == "--seconds") {
      // An empty argument ("") is rejected the same way as a missing one.
      if (!value(v) || v.empty()) return fail(a + " needs a value");
      if (a == "--dir") {
        o.dir = v;
      } else if (a == "--vendor") {
        o.vendor = v;
        haveVendor = true;
      } else if (a == "--device") {
        // A device id is a 16-bit number: anything else would reach the driver as another device.
        if (!rp1210::ParseWholeNumber(v, 0, kMaxDeviceId))
          return fail("--device takes a device id from 0 to " + std::to_string(kMaxDeviceId));
        // The device is kept as the text that was given, once it has been checked to be a whole
        // number in range.
        o.device = v;
        haveDevice = true;
      } else if (a == "--protocol") {
        o.protocol = v;
        haveProtocol = true;
      } else {
        int seconds = 0;
        // from_chars accepts neither a leading "+" nor spaces. A trailing remainder such as "5s"
        // fails the end check, and a number too big for int fails with an error code.
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
        if (ec != std::errc() || end != v.data() + v.size() || seconds < 1 || seconds > kMaxSeconds)
          return fail("--seconds takes a whole number of seconds from 1 to " + std::to_string(kMaxSeconds));
        o.seconds = seconds;
        haveSeconds = true;
      }
    } else {
      return fail("unknown argument \"" + a + "\"");
    }
  }
  // --help wins as soon as parsing succeeded, even without the options a test needs.
  if (o.help) return {o, {}};
  if (o.list) {
    // --list may be combined only with --dir and --json.
    if (haveVendor || haveDevice || haveProtocol || haveSeconds || o.quiet)
      return fail("--list takes no test options (--vendor, --device, --protocol, --seconds, --quiet)");
    return {o, {}};
  }
  if (!haveVendor || !haveDevice || !haveProtocol)
    return fail("--vendor, --device and --protocol are needed");
  return {o, {}};
}

}  // namespace linkcheck::console
