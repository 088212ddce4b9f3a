// Private-profile (INI) access with the Windows semantics that users' RP1210 files rely on.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// One line of the file: where it starts and how long its text is (without the line end).
struct Line {
  std::size_t begin = 0;
  std::size_t length = 0;  // text only
  std::size_t end = 0;     // one past the line end
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    Line line;
    line.begin = pos;
    line.end = nl == std::string::npos ? text.size() : nl + 1;
    std::size_t stop = nl == std::string::npos ? text.size() : nl;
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

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

bool ReadWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// Where the wanted section and key stand in the file.
struct Location {
  bool sectionFound = false;
  std::size_t keyLine = SIZE_MAX;             // index of the key's line
  std::size_t lastEntryOfSection = SIZE_MAX;  // index of the section's last non-blank line
};

Location Locate(const std::string& text, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
  Location loc;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view raw(text.data() + lines[i].begin, lines[i].length);
    const Parsed p = ParseLine(raw);
    if (p.kind == LineKind::Section) {
      if (inSection) break;  // only the first matching section counts
      if (EqualNoCase(p.name, section)) {
        inSection = true;
        loc.sectionFound = true;
        loc.lastEntryOfSection = i;
      }
      continue;
    }
    if (!inSection) continue;
    if (!Trim(raw).empty()) loc.lastEntryOfSection = i;
    if (p.kind == LineKind::Entry && EqualNoCase(p.name, key)) {
      loc.keyLine = i;
      return loc;
    }
  }
  return loc;
}

void SetError(int* errorCode, int value) {
  if (errorCode != nullptr) *errorCode = value;
}

bool WriteAtomically(const std::string& path, const std::string& content, mode_t mode, int* errorCode) {
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    SetError(errorCode, errno);
    return false;
  }
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      SetError(errorCode, err);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    SetError(errorCode, err);
    return false;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    SetError(errorCode, err);
    return false;
  }
  return true;
}

}  // namespace

bool ReadProfileString(const std::string& path, std::string_view section, std::string_view key,
                       std::string& value) {
  value.clear();
  std::string text;
  if (!ReadWhole(ResolvePath(path), text)) return false;
  const auto lines = SplitLines(text);
  const Location loc = Locate(text, lines, section, key);
  if (loc.keyLine == SIZE_MAX) return false;
  const Parsed p =
      ParseLine(std::string_view(text.data() + lines[loc.keyLine].begin, lines[loc.keyLine].length));
  value = std::string(Unquote(p.value));
  return true;
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value, int* errorCode) {
  const std::string target = ResolvePath(path);
  std::string text;
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if ((st.st_mode & S_IWUSR) == 0) {
      SetError(errorCode, EACCES);
      return false;
    }
    mode = st.st_mode & 07777;
    if (!ReadWhole(target, text)) {
      SetError(errorCode, errno != 0 ? errno : EIO);
      return false;
    }
  } else if (errno != ENOENT) {
    SetError(errorCode, errno);
    return false;
  }

  const auto lines = SplitLines(text);
  const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  const std::string entry = std::string(key) + "=" + std::string(value);
  const Location loc = Locate(text, lines, section, key);

  std::string out;
  if (loc.keyLine != SIZE_MAX) {
    const Line& line = lines[loc.keyLine];
    // Keep the key as the file spells it and any indentation before it.
    const std::string_view raw(text.data() + line.begin, line.length);
    const std::size_t eq = raw.find('=');
    std::string_view head = raw.substr(0, eq);
    while (!head.empty() && IsBlank(head.back())) head.remove_suffix(1);
    out = text.substr(0, line.begin) + std::string(head) + "=" + std::string(value) +
          text.substr(line.begin + line.length);
  } else if (loc.sectionFound) {
    const Line& after = lines[loc.lastEntryOfSection];
    std::string insert = entry + eol;
    std::size_t at = after.end;
    // The last line may lack its LF (a lone CR ends no line): the entry then starts a line of its own.
    if (after.end == after.begin || text[after.end - 1] != '\n') insert = eol + entry;
    out = text.substr(0, at) + insert + text.substr(at);
  } else {
    out = text;
    if (!out.empty() && out.back() != '\n') out += eol;
    out += "[" + std::string(section) + "]" + eol + entry + eol;
  }
  return WriteAtomically(target, out, mode, errorCode);
}

}  // namespace platform
