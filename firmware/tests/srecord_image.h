#pragma once
// S-record images for the tests of the updater and the simulated flash libraries, on every system.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace firmware_test {

inline std::string Record(int type, std::uint32_t address, const std::vector<std::uint8_t>& data) {
  const int addressBytes = type == 1 || type == 9 ? 2 : type == 2 || type == 8 ? 3 : 4;
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(addressBytes + data.size() + 1)};
  for (int i = addressBytes - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
  bytes.insert(bytes.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  bytes.push_back(static_cast<std::uint8_t>(~sum));
  std::string line = "S" + std::to_string(type);
  char hex[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    line += hex;
  }
  return line + "\n";
}

// Two data records with a gap between them, and what the adapter's memory holds afterwards.
struct SmallImage {
  std::string text = Record(1, 0x0004, {0x11, 0x22}) + Record(1, 0x0008, {0x33}) + Record(9, 0x0004, {});
  std::string memory = std::string("\xFF\xFF\xFF\xFF\x11\x22\xFF\xFF\x33", 9);
};

}  // namespace firmware_test
