// The own INI reader on arbitrary bytes. What it keeps must obey its rules: no text longer than
// a line, a section name never holding ']', keys starting with a letter, no NUL in any text; and
// a lookup of a key of the first section of a name must give that key's first value.
#include <strings.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "rp1210/ini_reader.h"

namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

void CheckText(std::string_view text) {
  FUZZ_EXPECT(text.size() <= rp1210::IniDocument::kMaxLineLength);
  FUZZ_EXPECT(text.find('\0') == std::string_view::npos);
  FUZZ_EXPECT(text.find('\n') == std::string_view::npos);
  FUZZ_EXPECT(text.data()[text.size()] == '\0');  // the pool keeps C strings
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  rp1210::StringPool pool;
  rp1210::IniDocument document;
  document.Parse(in, pool);
  const auto& sections = document.Sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    CheckText(sections[i].name);
    FUZZ_EXPECT(sections[i].name.find(']') == std::string_view::npos);
    std::size_t first = 0;
    while (!SameName(sections[first].name, sections[i].name)) ++first;
    for (std::size_t k = 0; k < sections[i].entries.size(); ++k) {
      const rp1210::IniEntry& entry = sections[i].entries[k];
      CheckText(entry.key);
      CheckText(entry.value);
      FUZZ_EXPECT(!entry.key.empty() && std::isalpha(static_cast<unsigned char>(entry.key.front())));
      FUZZ_EXPECT(entry.key.size() + entry.value.size() <= rp1210::IniDocument::kMaxLineLength);
      if (first != i) continue;
      std::size_t earliest = 0;
      while (!SameName(sections[i].entries[earliest].key, entry.key)) ++earliest;
      const auto found = document.Lookup(sections[i].name, entry.key);
      FUZZ_EXPECT(found && found->data() == sections[i].entries[earliest].value.data());
    }
  }
  return 0;
}
