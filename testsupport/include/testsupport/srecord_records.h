/*
 * Builds S-record text for tests. SRecordLine assembles one record from its type, a big-endian
 * address, data and a checksum. Bytes makes runs of consecutive byte values to use as data.
 */
#pragma once
// Builds S-record lines with correct byte counts and checksums, for tests to start from.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// One line, without its line end.
inline std::string SRecordLine(int type, std::uint32_t address, const std::vector<std::uint8_t>& data = {}) {
  // Address width in bytes for record types 0 to 9; `type` must lie in that range.
  static const int kAddressBytes[] = {2, 2, 3, 4, 2, 2, 3, 4, 3, 2};
  const int addressBytes = kAddressBytes[type];
  std::vector<std::uint8_t> bytes;
  // The count covers the address, the data and the checksum byte.
  bytes.push_back(static_cast<std::uint8_t>(addressBytes + data.size() + 1));
  for (int i = addressBytes - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
  bytes.insert(bytes.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  // The checksum is the ones' complement of the low byte of the sum. Example: type 1, address
  // 0x1000, data 01 sums 04 10 00 01 to 0x15, giving EA and S104100001EA.
  bytes.push_back(static_cast<std::uint8_t>(~sum));
  std::string line = "S" + std::to_string(type);
  char hex[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    line += hex;
  }
  return line;
}

inline std::vector<std::uint8_t> Bytes(std::uint8_t first, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  // Values wrap at 256. Example: Bytes(0xFE, 3) is FE FF 00.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

}  // namespace testsupport
