// COM port names and the list of ports, the same on every system; the probe is the system's own.
#include <charconv>
#include <string>
#include <vector>

#include "platform/serial_ports.h"

namespace platform {

int ComPortNumber(std::string_view name) {
  if (name.size() < 4) return 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if ((name[i] | 0x20) != "com"[i]) return 0;
  }
  const std::string_view digits = name.substr(3);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return number >= 1 && number <= kHighestComPort ? number : 0;
}

std::vector<std::string> ListSerialPorts(const std::string& deviceDir) {
  std::vector<std::string> names;
  for (int n = 1; n <= kHighestComPort; ++n) {
    if (ProbeSerialPort(n, deviceDir) != SerialPortState::Missing) names.push_back("COM" + std::to_string(n));
  }
  return names;
}

}  // namespace platform
