#pragma once
// S-record images for the tests of the updater and the simulated flash libraries, on every system.
#include <cstdint>
#include <string>
#include <vector>
#include "testsupport/srecord_records.h"

namespace firmware_test {

inline std::string Record(int type, std::uint32_t address, const std::vector<std::uint8_t>& data) {
  return testsupport::SRecordLine(type, address, data) + "\n";
}

// Two data records with a gap between them, and what the adapter's memory holds afterwards.
struct SmallImage {
  std::string text = Record(1, 0x0004, {0x11, 0x22}) + Record(1, 0x0008, {0x33}) + Record(9, 0x0004, {});
  std::string memory = std::string("\xFF\xFF\xFF\xFF\x11\x22\xFF\xFF\x33", 9);
};

}  // namespace firmware_test
