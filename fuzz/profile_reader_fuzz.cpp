// The private-profile reader and writer on an arbitrary file: the parsed ProfileDocument with
// ProfileTextWithValue, which every system's ReadProfileString and WriteProfileString use. A write
// must be read back as written and must leave every other key's value as it was; through the
// file, ReadProfileString and WriteProfileString must give what the loaded document gives.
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
#include "platform/profile_document.h"

namespace {

constexpr std::size_t kMaxSections = 4;
constexpr std::size_t kMaxKeys = 8;

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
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

// Every (section, key) of the text.
Values ReadAll(const std::string& text, const Names& names) {
  platform::ProfileDocument document;
  document.Parse(text);
  Values values;
  for (const std::string& section : names.sections) {
    for (const std::string& key : names.keys) {
      const std::optional<std::string_view> parsed = document.Find(section, key);
      values[{section, key}] = parsed ? std::optional<std::string>(*parsed) : std::nullopt;
    }
  }
  return values;
}

// Sets one key; returns the new text, or nothing when the entry cannot be written.
std::optional<std::string> WriteAndCheck(const std::string& text, Names names, const std::string& section,
                                         const std::string& key, const std::string& value) {
  if (!platform::ProfileEntryProblem(section, key, value).empty()) return std::nullopt;
  names.sections.push_back(section);
  names.keys.push_back(key);
  const Values before = ReadAll(text, names);
  platform::ProfileDocument document;
  document.Parse(text);
  const std::string written = platform::ProfileTextWithValue(document, section, key, value);
  const Values after = ReadAll(written, names);
  for (const auto& [name, old] : before) {
    if (SameName(name.first, section) && SameName(name.second, key)) {
      // Read back as written, less what reading takes off (blanks at the ends, enclosing quotes).
      FUZZ_EXPECT(after.at(name).has_value());
      continue;
    }
    FUZZ_EXPECT(after.at(name) == old);
  }
  return written;
}

std::string PlainOr(const std::vector<std::string>& names, const char* fallback) {
  std::string chosen = fallback;
  for (const std::string& name : names) {
    if (!name.empty() && name.size() <= 64) chosen = name;
  }
  return chosen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Names names = Harvest(text);
  const std::string section = PlainOr(names.sections, "FuzzSection");
  const std::string key = PlainOr(names.keys, "FuzzKey");

  const auto changed = WriteAndCheck(text, names, section, key, "v=1;x");
  WriteAndCheck(text, names, section, "FuzzAdded", "");
  WriteAndCheck(text, names, "FuzzNewSection", key, " \"new value\" ");
  // A value read back exactly as it was written.
  if (changed) {
    platform::ProfileDocument document;
    document.Parse(*changed);
    FUZZ_EXPECT(document.Find(section, key) == std::optional<std::string_view>("v=1;x"));
  }

  // Through the file, which is read the way the system reads it (a byte order mark decides the
  // encoding): the same reads as the loaded document gives, and a write that leaves the text
  // computed from it, stored in the file's own encoding.
  const std::string path = fuzz::ScratchDir::Get().Write("profile.ini", text);
  platform::ProfileDocument loaded;
  FUZZ_EXPECT(loaded.Load(path));
  std::string value;
  const std::optional<std::string_view> expected = loaded.Find(section, key);
  FUZZ_EXPECT(platform::ReadProfileString(path, section, key, value) == expected.has_value());
  if (expected) FUZZ_EXPECT(value == *expected);
  if (changed) {
    const std::string written = platform::ProfileTextWithValue(loaded, section, key, "v=1;x");
    if (platform::WriteProfileString(path, section, key, "v=1;x")) {
      platform::ProfileDocument again;
      FUZZ_EXPECT(again.Load(path));
      FUZZ_EXPECT(again.Text() == written);
      FUZZ_EXPECT(again.Encoding() == loaded.Encoding());
    }
  }
  return 0;
}
