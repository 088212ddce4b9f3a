// Private-profile (INI) parsing with the Windows semantics that users' RP1210 files rely on.
#include "platform/profile_document.h"

#include <algorithm>

#include "platform/platform.h"

namespace platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Removes blanks and CRs at both ends; an LF never reaches here, because Parse cuts each line
// before its LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Names are compared the way the C locale's strcasecmp does: ASCII letters without regard to case.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

enum class LineKind { Other, Section, Entry };

struct Parsed {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key
  std::string_view value;  // entry value
};

// A trimmed line that is empty or starts with ';' is Other. A '[' line is a Section named up to
// the first ']', or to the line's end when there is none, so "[J1939" names "J1939". Otherwise the
// first '=' splits key from value, so "a=b=c" gives key "a" and value "b=c". A line without '=' is
// Other and ignored.
Parsed ParseLine(std::string_view raw) {
  Parsed p;
  const std::string_view text = Trim(raw);
  if (text.empty() || text.front() == ';') return p;
  if (text.front() == '[') {
    std::string_view inner = text.substr(1);
    const auto close = inner.find(']');
    if (close != std::string_view::npos) inner = inner.substr(0, close);
    p.kind = LineKind::Section;
    p.name = Trim(inner);
    return p;
  }
  const auto eq = text.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = LineKind::Entry;
  p.name = Trim(text.substr(0, eq));
  p.value = Trim(text.substr(eq + 1));
  return p;
}

// Strips one pair of matching quotes: "'x'" gives x, but "\"x'" and a lone quote stay as they are.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

}  // namespace

// Lowers each byte before hashing so that names differing only in ASCII case hash alike, which
// NoCaseEqual needs for lookups in byName_ to find them.
std::size_t ProfileDocument::NoCaseHash::operator()(std::string_view s) const {
  std::size_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : s) h = (h ^ static_cast<unsigned char>(Lower(c))) * 1099511628211ull;
  return h;
}

bool ProfileDocument::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
  return EqualNoCase(a, b);
}

bool ProfileDocument::Load(const std::string& path, FileProblem* problem) {
  std::string text;
  // On failure the document is emptied, so no text of an earlier Load survives; `problem` is
  // filled by ReadRegularFile.
  if (!ReadRegularFile(ResolvePath(path), text, kMaxProfileBytes, problem)) {
    Parse({});
    return false;
  }
  Parse(std::move(text));
  return true;
}

// Every Span is an offset into text_, so text_ is set first and each View depends on it staying
// unchanged. Each line runs from pos to stop, which excludes the LF and one CR before it; end is
// past the LF. Lines before the first section header belong to no section and are skipped.
void ProfileDocument::Parse(std::string text) {
  text_ = std::move(text);
  sections_.clear();
  byName_.clear();
  Section* current = nullptr;  // the section whose entries the lines are; null before the first
  const std::string_view all(text_);
  std::size_t pos = 0;
  while (pos < all.size()) {
    const std::size_t nl = all.find('\n', pos);
    const std::size_t end = nl == std::string_view::npos ? all.size() : nl + 1;
    std::size_t stop = nl == std::string_view::npos ? all.size() : nl;
    if (stop > pos && all[stop - 1] == '\r') --stop;
    const Span line{pos, stop - pos};
    const std::string_view raw = View(line);
    const Parsed p = ParseLine(raw);
    if (p.kind == LineKind::Section) {
      // Resetting to null first means the lines under a repeated header are dropped rather than
      // added to the earlier section of that name.
      current = nullptr;
      // Later sections of a name already seen are never searched.
      if (byName_.emplace(std::string(p.name), sections_.size()).second) {
        current = &sections_.emplace_back();
        current->tailEnd = end;
        current->tailHasLineEnd = nl != std::string_view::npos;
      }
    } else if (current != nullptr) {
      // Blank lines leave the tail where it is, so a key added later lands after the last entry or
      // comment, before the blank lines that part it from the next header.
      if (!Trim(raw).empty()) {
        current->tailEnd = end;
        current->tailHasLineEnd = nl != std::string_view::npos;
      }
      if (p.kind == LineKind::Entry) {
        // Offsets are valid because name and value are sub-views of raw, which views text_.
        const auto at = [&](std::string_view part) {
          return Span{static_cast<std::size_t>(part.data() - all.data()), part.size()};
        };
        current->entries.push_back(Entry{at(p.name), at(p.value), line});
      }
    }
    pos = end;
  }
}

const ProfileDocument::Section* ProfileDocument::FindSection(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &sections_[it->second];
}

// Linear search; with a key repeated in a section, the first wins.
const ProfileDocument::Entry* ProfileDocument::FindEntry(const Section& section, std::string_view key) const {
  for (const Entry& e : section.entries) {
    if (EqualNoCase(View(e.key), key)) return &e;
  }
  return nullptr;
}

std::optional<std::string_view> ProfileDocument::Find(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr) return std::nullopt;
  const Entry* e = FindEntry(*s, key);
  if (e == nullptr) return std::nullopt;
  return Unquote(View(e->value));
}

// Left at its defaults (nothing found) when the section is missing. keyBegin and keyLength cover
// the whole line without its LF or CR, indentation included.
ProfileDocument::Place ProfileDocument::Locate(std::string_view section, std::string_view key) const {
  Place place;
  const Section* s = FindSection(section);
  if (s == nullptr) return place;
  place.sectionFound = true;
  place.insertAt = s->tailEnd;
  place.insertNeedsLineEnd = !s->tailHasLineEnd;
  if (const Entry* e = FindEntry(*s, key)) {
    place.keyFound = true;
    place.keyBegin = e->line.begin;
    place.keyLength = e->line.length;
  }
  return place;
}

// Empty when the entry can be stored. Line breaks and NULs are checked part by part in the order
// section, key, value, so the first such part is named. A value may hold '=' and ']', since a line
// is split at its first '=' and only a header is cut at ']'.
std::string ProfileEntryProblem(std::string_view section, std::string_view key, std::string_view value) {
  const struct {
    const char* what;
    std::string_view text;
  } parts[] = {{"section name", section}, {"key", key}, {"value", value}};
  for (const auto& part : parts) {
    if (part.text.find_first_of("\r\n") != std::string_view::npos)
      return std::string("the ") + part.what + " holds a line break (CR or LF), which would start a new line";
    if (part.text.find('\0') != std::string_view::npos)
      return std::string("the ") + part.what + " holds a NUL character";
  }
  if (section.find(']') != std::string_view::npos)
    return "the section name holds ']', which would end the section name early";
  if (key.find('=') != std::string_view::npos) return "the key holds '=', which would end the key early";
  const std::string_view trimmed = Trim(key);
  if (!trimmed.empty() && (trimmed.front() == '[' || trimmed.front() == ';'))
    return "the key starts with '[' or ';', which would make its line a section header or a comment";
  return {};
}

std::string ProfileTextWithValue(const ProfileDocument& document, std::string_view section,
                                 std::string_view key, std::string_view value) {
  const std::string& text = document.Text();
  // CR LF when the file uses it anywhere, else LF.
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const ProfileDocument::Place place = document.Locate(section, key);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
  if (place.keyFound) {
    // Keep the key as the file spells it and any indentation before it.
    std::string_view head = std::string_view(text).substr(place.keyBegin, place.keyLength);
    // With "  Port = 1", head becomes "  Port", and the line is rewritten as "  Port=<value>"; the
    // CR after the span is kept.
    head = head.substr(0, head.find('='));
    while (!head.empty() && IsBlank(head.back())) head.remove_suffix(1);
    out.append(text, 0, place.keyBegin).append(head).append("=").append(value);
    out.append(text, place.keyBegin + place.keyLength);
  } else if (place.sectionFound) {
    out.append(text, 0, place.insertAt);
    // insertAt is past the tail line's LF, or at the file's end when that last line had none; then
    // the line break goes before the new entry instead of after it.
    if (place.insertNeedsLineEnd) {
      out.append(eol).append(key).append("=").append(value);
    } else {
      out.append(key).append("=").append(value).append(eol);
    }
    out.append(text, place.insertAt);
  } else {
    out = text;
    // Ends the last line first, so the header never joins it.
    if (!out.empty() && out.back() != '\n') out += eol;
    out.append("[").append(section).append("]").append(eol);
    out.append(key).append("=").append(value).append(eol);
  }
  return out;
}

}  // namespace platform
