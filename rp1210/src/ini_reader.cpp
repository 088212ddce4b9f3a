#include "rp1210/ini_reader.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "platform/platform.h"

namespace rp1210 {
namespace {

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);

// Adds one line to the document; `current` is the index of the section that entries go to.
void AddLine(std::string_view line, StringPool& pool, std::vector<IniSection>& sections,
             std::size_t& current) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) return;
  const char first = line.front();
  if (first == ';' || first == '#' || first == '\'') return;
  if (first == '[') {
    std::string_view name = line.substr(1);
    name = name.substr(0, name.find(']'));
    const auto stored = pool.Store(name);
    if (!stored) {
      current = kNoSection;  // its entries must not land in the section before
      return;
    }
    sections.push_back(IniSection{*stored, {}});
    current = sections.size() - 1;
    return;
  }
  if (!IsLetter(first) || current == kNoSection) return;
  const auto equals = line.find('=');
  const std::string_view key = Trim(line.substr(0, equals));
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view() : Trim(line.substr(equals + 1));
  const auto storedKey = pool.Store(key);
  if (!storedKey) return;
  const auto storedValue = pool.Store(value);
  if (!storedValue) return;
  sections[current].entries.push_back(IniEntry{*storedKey, *storedValue});
}

}  // namespace

void IniDocument::Parse(std::istream& in, StringPool& pool) {
  sections_.clear();
  std::size_t current = kNoSection;
  char line[kMaxLineLength + 1];
  while (true) {
    in.getline(line, sizeof line);
    const bool cut = in.fail() && !in.eof() && in.gcount() == static_cast<std::streamsize>(kMaxLineLength);
    if (in.gcount() == 0 && !in.good()) break;
    // A NUL ends the text of a line, as it would for any C string reader of these files.
    AddLine(std::string_view(line, ::strnlen(line, sizeof line)), pool, sections_, current);
    if (cut) {
      // The rest of an over-long line is dropped rather than read as a line of its own.
      in.clear();
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    } else if (!in.good()) {
      break;
    }
  }
}

namespace {

// Whether the file starts with a byte order mark: UTF-16 as Windows' Notepad saves an INI file, or
// UTF-8 as some editors do.
bool StartsWithByteOrderMark(platform::RegularFile& file) {
  unsigned char head[3] = {};
  std::size_t got = 0;
  while (got < sizeof head) {
    const std::ptrdiff_t n = file.Read(reinterpret_cast<char*>(head) + got, sizeof head - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return (got >= 2 && head[0] == 0xFF && head[1] == 0xFE) ||
         (got >= 2 && head[0] == 0xFE && head[1] == 0xFF) ||
         (got == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF);
}

}  // namespace

bool IniDocument::ParseFile(const std::string& path, StringPool& pool, platform::FileProblem* problem) {
  sections_.clear();
  const std::string resolved = platform::ResolvePath(path);
  // Only a regular file: a FIFO would hang the load and a device never end it.
  platform::RegularFile file;
  if (!file.Open(resolved, problem)) return false;
  std::size_t current = kNoSection;
  if (StartsWithByteOrderMark(file)) {
    // Its text as the profile reader of the other programs reads it, so that one master file
    // gives every program the same vendors; then the lines as always.
    platform::ProfileDocument document;
    if (!document.Load(resolved, problem)) return false;
    std::string_view text = document.Text();
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      const std::string_view line = text.substr(0, std::min<std::size_t>(end, kMaxLineLength));
      AddLine(line.substr(0, ::strnlen(line.data(), line.size())), pool, sections_, current);
      text.remove_prefix(std::min(end + 1, text.size()));
    }
    return true;
  }
  if (!file.Open(resolved, problem)) return false;
  platform::LineReader lines(file, kMaxLineLength);
  std::string line;
  while (lines.Next(line)) {
    // A NUL ends the text of a line, as it does in Parse.
    AddLine(std::string_view(line.data(), ::strnlen(line.data(), line.size())), pool, sections_, current);
  }
  return true;
}

std::optional<std::string_view> IniDocument::Lookup(std::string_view section, std::string_view key) const {
  for (const IniSection& s : sections_) {
    if (!EqualNoCase(s.name, section)) continue;
    for (const IniEntry& e : s.entries) {
      if (EqualNoCase(e.key, key)) return e.value;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace rp1210
