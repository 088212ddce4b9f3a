// Feeds arbitrary bytes to the own INI reader and looks every section's keys up again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "rp1210/ini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  rp1210::StringPool pool;
  rp1210::IniDocument document;
  document.Parse(in, pool);
  for (const rp1210::IniSection& section : document.Sections()) {
    if (section.name.size() > rp1210::IniDocument::kMaxLineLength) __builtin_trap();
    for (const rp1210::IniEntry& entry : section.entries) {
      if (!document.Lookup(section.name, entry.key)) __builtin_trap();
    }
  }
  return 0;
}
