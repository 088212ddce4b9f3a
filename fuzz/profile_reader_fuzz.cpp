// The platform's private-profile reader and writer on an arbitrary file. Reads of the names the
// file holds must not fail unsafely; a write must be read back as written and must leave every
// other key's value as it was.
#include <strings.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "platform/platform.h"

namespace {

// Enough names to reach every kind of line; each write reads all pairs twice.
constexpr std::size_t kMaxSections = 6;
constexpr std::size_t kMaxKeys = 10;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A name that a written line "name=value" or "[name]" gives back unchanged.
bool Plain(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != ' ')
      return false;
  }
  return true;
}

// Section names and keys as the file appears to spell them; a rough harvest is enough, they are
// only the names the reads ask for.
struct Names {
  std::vector<std::string> sections{"VendorInformation"};
  std::vector<std::string> keys{"Name"};
};

Names Harvest(std::string_view text) {
  Names names;
  for (std::string_view line : fuzz::Split(text, "\n")) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (names.sections.size() < kMaxSections)
        names.sections.emplace_back(TrimBlanks(line.substr(1, line.find(']') - 1)));
    } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
      if (names.keys.size() < kMaxKeys) names.keys.emplace_back(TrimBlanks(line.substr(0, eq)));
    }
  }
  return names;
}

using Values = std::map<std::pair<std::string, std::string>, std::optional<std::string>>;

Values ReadAll(const std::string& path, const Names& names) {
  Values values;
  for (const std::string& section : names.sections) {
    for (const std::string& key : names.keys) {
      std::string value;
      if (platform::ReadProfileString(path, section, key, value)) {
        values[{section, key}] = value;
      } else {
        FUZZ_EXPECT(value.empty());
        values[{section, key}] = std::nullopt;
      }
    }
  }
  return values;
}

// Writes one key and checks what the file then gives for it and for every other name.
void WriteAndCheck(const std::string& path, Names names, const std::string& section, const std::string& key,
                   const std::string& value) {
  names.sections.push_back(section);
  names.keys.push_back(key);
  const Values before = ReadAll(path, names);
  if (!platform::WriteProfileString(path, section, key, value)) return;
  std::string readBack;
  FUZZ_EXPECT(platform::ReadProfileString(path, section, key, readBack));
  FUZZ_EXPECT(readBack == value);
  const Values after = ReadAll(path, names);
  for (const auto& [name, old] : before) {
    if (SameName(name.first, section) && SameName(name.second, key)) continue;
    FUZZ_EXPECT(after.at(name) == old);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::ScratchDir::Get().Write("profile.ini", text);
  const Names names = Harvest(text);

  std::string section = "FuzzSection";
  std::string key = "FuzzKey";
  for (const std::string& s : names.sections) {
    if (Plain(s)) section = s;
  }
  for (const std::string& k : names.keys) {
    if (Plain(k)) key = k;
  }
  WriteAndCheck(path, names, section, key, "v=1;x");     // an existing key, if the file has one
  WriteAndCheck(path, names, section, "FuzzAdded", "");  // a new key in that section
  WriteAndCheck(path, names, "FuzzNewSection", key, "new value");
  return 0;
}
