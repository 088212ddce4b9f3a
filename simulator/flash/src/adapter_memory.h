#pragma once
// The simulated adapter's flash memory: a file in the working directory, offset = address.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "flash/memory_image.h"

namespace flash {

// "rlx-adapter-PORT.bin" and "rlx-adapter-PORT.tag".
std::string AdapterMemoryFileName(int port);
std::string AdapterTagFileName(int port);

struct AdapterMemoryWrite {
  std::string directory;  // where the two files go
  int port = 0;
  std::string tag;                    // written to the .tag file, followed by a line feed
  std::uint64_t bytesPerSecond = 0;   // the adapter's write speed; 0: as fast as the disk takes it
  std::function<void(int)> progress;  // 0..100, each value once, rising
};

// Writes the image (bytes it does not write are 0xFF, the length ends at its highest address)
// and the tag. Both files are written under temporary names beside their own and renamed over
// them only when complete, so a failure leaves the adapter's memory as it was. Returns the fault.
std::optional<std::string> WriteAdapterMemory(const MemoryImage& image, const AdapterMemoryWrite& how);

}  // namespace flash
