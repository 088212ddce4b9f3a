/*
 * Reads and edits INI-style profile text held in memory, without touching any file. SplitLines
 * records each line's byte span, and ParseLine sorts a trimmed line into a section header, a
 * key=value entry or anything else. Locate walks the lines to find the first section with the
 * wanted name and, inside it, the first matching key. FindProfileValue reads the value from that
 * line, while SetProfileValue splices new text into the original string so every byte outside the
 * changed or added line stays as it was. MatchesPattern is a separate case-insensitive wildcard
 * matcher.
 */
#include "common/profile_text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::detail {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

char Lower(char c) {
  // ASCII only: bytes outside A to Z, including every non-ASCII byte, are returned unchanged.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Strips spaces, tabs and CRs at both ends; other whitespace, such as a form feed, stays.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// One line of the file: where it starts and how long its text is (without the line end).
struct Line {
  std::size_t begin = 0;
  std::size_t length = 0;  // text only
  std::size_t end = 0;     // one past the line end
};

// A final LF adds no empty line, so "a\r\nb" and "a\r\nb\n" both give two lines; the first is
// begin 0, length 1, end 3. An empty text gives no lines.
std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    Line line;
    line.begin = pos;
    line.end = nl == std::string::npos ? text.size() : nl + 1;
    std::size_t stop = nl == std::string::npos ? text.size() : nl;
    // A CR just before the LF is kept out of length but stays inside end, so rewriting the text
    // keeps the CRLF.
    if (stop > pos && text[stop - 1] == '\r') --stop;
    line.length = stop - pos;
    lines.push_back(line);
    pos = line.end;
  }
  return lines;
}

enum class LineKind { Other, Section, Entry };

struct Parsed {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key
  std::string_view value;  // entry value
};

Parsed ParseLine(std::string_view raw) {
  Parsed p;
  const std::string_view text = Trim(raw);
  // Only ';' marks a comment; a line starting with '#' that holds an '=' parses as an entry.
  if (text.empty() || text.front() == ';') return p;
  if (text.front() == '[') {
    std::string_view inner = text.substr(1);
    const auto close = inner.find(']');
    // A header without ']' takes the rest of the line as its name; anything after ']' is ignored.
    if (close != std::string_view::npos) inner = inner.substr(0, close);
    p.kind = LineKind::Section;
    p.name = Trim(inner);
    return p;
  }
  // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c"; a line without '='
  // counts as Other.
  const auto eq = text.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = LineKind::Entry;
  p.name = Trim(text.substr(0, eq));
  p.value = Trim(text.substr(eq + 1));
  return p;
}

std::string_view Unquote(std::string_view v) {
  // Only a matching pair is removed: "'x'" gives x, while a value opening with " and closing with
  // ' is kept whole, and so is a lone quote.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Where the wanted section and key stand in the file.
struct Location {
  bool sectionFound = false;
  std::size_t keyLine = SIZE_MAX;             // index of the key's line
  std::size_t lastEntryOfSection = SIZE_MAX;  // index of the section's last non-blank line
};

std::string_view LineText(const std::string& text, const Line& line) {
  return std::string_view(text.data() + line.begin, line.length);
}

Location Locate(const std::string& text, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
  Location loc;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view raw = LineText(text, lines[i]);
    const Parsed p = ParseLine(raw);
    if (p.kind == LineKind::Section) {
      // The search ends at the header after the first matching section, so a key in a later
      // section of the same name is never found or changed.
      if (inSection) break;  // only the first matching section counts
      if (EqualNoCase(p.name, section)) {
        inSection = true;
        loc.sectionFound = true;
        // It starts at the header, so a key added to an empty section goes right after its header.
        loc.lastEntryOfSection = i;
      }
      continue;
    }
    if (!inSection) continue;
    // Comments count here but blank lines do not, so blank lines after a section's last entry stay
    // after an added key.
    if (!Trim(raw).empty()) loc.lastEntryOfSection = i;
    if (p.kind == LineKind::Entry && EqualNoCase(p.name, key)) {
      loc.keyLine = i;
      return loc;
    }
  }
  return loc;
}

}  // namespace

bool FindProfileValue(const std::string& text, std::string_view section, std::string_view key,
                      std::string& value) {
  value.clear();
  const auto lines = SplitLines(text);
  const Location loc = Locate(text, lines, section, key);
  if (loc.keyLine == SIZE_MAX) return false;
  value = std::string(Unquote(ParseLine(LineText(text, lines[loc.keyLine])).value));
  return true;
}

std::string SetProfileValue(const std::string& text, std::string_view section, std::string_view key,
                            std::string_view value, std::string_view newFileEol) {
  const auto lines = SplitLines(text);
  std::string eol(newFileEol);
  // One CRLF anywhere chooses CRLF for added lines; otherwise an LF chooses LF, and only text
  // without an LF uses newFileEol.
  if (text.find("\r\n") != std::string::npos) {
    eol = "\r\n";
  } else if (text.find('\n') != std::string::npos) {
    eol = "\n";
  }
  const std::string entry = std::string(key) + "=" + std::string(value);
  const Location loc = Locate(text, lines, section, key);

  if (loc.keyLine != SIZE_MAX) {
    const Line& line = lines[loc.keyLine];
    // Keep the key as the file spells it and any indentation before it.
    const std::string_view raw = LineText(text, line);
    // The line is an entry, so it holds an '='. Blanks before '=' are dropped and the value is
    // written right after it: "  Key = old" becomes "  Key=new", and the old line end is kept.
    std::string_view head = raw.substr(0, raw.find('='));
    while (!head.empty() && IsBlank(head.back())) head.remove_suffix(1);
    return text.substr(0, line.begin) + std::string(head) + "=" + std::string(value) +
           text.substr(line.begin + line.length);
  }
  if (loc.sectionFound) {
    const Line& after = lines[loc.lastEntryOfSection];
    std::string insert = entry + eol;
    // The last line may lack its LF (a lone CR ends no line): the entry then starts a line of its own.
    if (after.end == after.begin || text[after.end - 1] != '\n') insert = eol + entry;
    return text.substr(0, after.end) + insert + text.substr(after.end);
  }
  std::string out = text;
  // A last line without a line end is closed first so the new header starts a line of its own.
  if (!out.empty() && out.back() != '\n') out += eol;
  out += "[" + std::string(section) + "]" + eol + entry + eol;
  return out;
}

// With "*.ini" and "a.ini", '*' is recorded at n 0, '.' fails against 'a', a retry from n 1
// matches ".ini". An empty pattern matches only an empty name, and trailing stars match nothing,
// so "abc" matches "abc**".
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  // Greedy matching with one back-tracking point: the last '*' seen.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace platform::detail
