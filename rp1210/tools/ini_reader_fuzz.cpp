// Feeds arbitrary bytes to the own INI reader, then checks what it kept: no text longer than a
// line, and every key of a section that lookups reach (the first of its name) found again.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "rp1210/ini_reader.h"

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  rp1210::StringPool pool;
  rp1210::IniDocument document;
  document.Parse(in, pool);
  const auto& sections = document.Sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i].name.size() > rp1210::IniDocument::kMaxLineLength) __builtin_trap();
    std::size_t first = 0;
    while (!SameName(sections[first].name, sections[i].name)) ++first;
    for (const rp1210::IniEntry& entry : sections[i].entries) {
      if (entry.key.size() + entry.value.size() > rp1210::IniDocument::kMaxLineLength) __builtin_trap();
      if (first == i && !document.Lookup(sections[i].name, entry.key)) __builtin_trap();
    }
  }
  return 0;
}
