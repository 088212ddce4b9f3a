/*
 * Splits DeviceParams text into semicolon-separated key=value settings and checks them strictly.
 * ParseDeviceParams first gathers every setting into a map with lower-cased keys and refuses
 * duplicates. It then sorts the settings into the single kind key and the options, and finally
 * moves the shared speed and clock options into the clock settings. The number readers accept only
 * digits (and one dot for decimals), so values like "+5", "1e3" or "0x10" are refused.
 */
#include "device_params.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/platform.h"

namespace vadapter {

namespace {
constexpr std::size_t kMaxSettings = 16;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ParseUnsigned(std::string_view text, unsigned long long max, unsigned long long& value) {
  text = Trim(text);
  // No value of more than 20 digits fits unsigned long long; from_chars still reports overflow for
  // a 20-digit value above its maximum.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  unsigned long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v > max) return false;
  value = v;
  return true;
}

bool ParseDecimal(std::string_view text, double min, double max, double& value) {
  text = Trim(text);
  if (text.empty() || text.size() > 32) return false;
  // Plain decimal notation only: no sign, exponent, hex or "inf"/"nan".
  int dots = 0;
  for (char c : text) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  if (dots > 1 || text == ".") return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < min || v > max) {
    return false;
  }
  value = v;
  return true;
}

std::string ResolveDeviceFile(const std::string& dir, const std::string& name) {
  // Absolute names are resolved as given; relative names are joined onto dir first.
  if (platform::IsAbsolutePath(name)) return platform::ResolvePath(name);
  return platform::ResolvePath(platform::JoinPath(dir, name));
}

bool ParseDeviceParams(std::string_view text, bool (*isKind)(std::string_view key), DeviceSettings& out,
                       std::string& error) {
  // Reset first so that nothing from earlier use survives; on failure `out` may hold a partial
  // result.
  out = DeviceSettings{};
  if (text.size() > kMaxDeviceParamsLength) {
    error = "DeviceParams is longer than " + std::to_string(kMaxDeviceParamsLength) + " characters";
    return false;
  }
  std::size_t count = 0;
  std::map<std::string, std::string> all;
  // E.g. "truck=a.scn; ;speed=10" yields "truck=a.scn", an empty item that is skipped, and
  // "speed=10"; empty items do not count toward the 16-setting limit.
  while (!text.empty()) {
    const std::size_t semi = text.find(';');
    const std::string_view item = Trim(text.substr(0, semi));
    text = semi == std::string_view::npos ? std::string_view{} : text.substr(semi + 1);
    if (item.empty()) continue;
    if (++count > kMaxSettings) {
      error = "DeviceParams holds more than " + std::to_string(kMaxSettings) + " settings";
      return false;
    }
    // Only the first '=' splits, so "replay=a=b.log" gives the value "a=b.log".
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) {
      error = "DeviceParams setting \"" + std::string(item) + "\" is not of the form key=value";
      return false;
    }
    // Keys are lower-cased but values keep their case, so file names stay as typed;
    // "Speed=1;speed=2" counts as a duplicate.
    const std::string key = Lower(Trim(item.substr(0, eq)));
    const std::string value(Trim(item.substr(eq + 1)));
    if (key.empty() || value.empty()) {
      error = "DeviceParams setting \"" + std::string(item) + "\" lacks a key or a value";
      return false;
    }
    if (!all.emplace(key, value).second) {
      error = "DeviceParams sets \"" + key + "\" twice";
      return false;
    }
  }
  // The map iterates in key order, so when there are two kind keys the error names them
  // alphabetically.
  for (auto& [key, value] : all) {
    if (isKind(key)) {
      if (!out.kind.empty()) {
        error = "DeviceParams names two kinds of device: \"" + out.kind + "\" and \"" + key + "\"";
        return false;
      }
      out.kind = key;
      out.value = value;
    } else {
      out.options.emplace(key, value);
    }
  }
  if (out.kind.empty()) {
    error = "DeviceParams names no kind of device (truck=, silent=1, replay= or flood=)";
    return false;
  }
  if (auto it = out.options.find("speed"); it != out.options.end()) {
    // Accepts 0.001 to 100000 inclusive; e.g. "10" runs simulated time ten times faster than real
    // time.
    if (!ParseDecimal(it->second, 0.001, 100000.0, out.clock.speed) || out.clock.speed <= 0) {
      error = "DeviceParams speed \"" + it->second + "\" is not a number from 0.001 to 100000";
      return false;
    }
    // Removing speed and clock leaves only kind-specific options for CreateDevice to check against
    // the kind's list.
    out.options.erase(it);
  }
  if (auto it = out.options.find("clock"); it != out.options.end()) {
    const std::string mode = Lower(it->second);
    // Compared in lower case, so "Manual" and "REAL" are accepted and anything else fails.
    if (mode != "manual" && mode != "real") {
      error = "DeviceParams clock \"" + it->second + "\" is neither manual nor real";
      return false;
    }
    out.clock.manual = mode == "manual";
    out.options.erase(it);
  }
  return true;
}

}  // namespace vadapter
