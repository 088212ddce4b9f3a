#pragma once
// The own INI reader of the diagnostics program's configuration front end. It is deliberately
// stricter than the platform's private-profile reader, and RP1210 files written for it rely on
// that:
//   - a line keeps at most kMaxLineLength characters; the rest of a longer line is discarded;
//   - a line starting with ';', '#' or '\'' is a comment;
//   - a line starting with '[' opens a section named by the text after '[' up to ']' (or the line
//     end), untrimmed, so "[ VendorInformation]" is not "VendorInformation";
//   - a line starting with a letter is an entry: key before the first '=', value after it, both
//     trimmed of white space (no '=': the whole line is the key, the value is empty);
//   - every other line (blank, indented, starting with a digit or another character) is ignored,
//     and so is an entry before the first section, which no lookup could reach.
// Lookups compare names without regard to case; only the first matching section is searched and
// its first matching key wins.
//
// All texts live in a StringPool; the views stay valid until that pool is released.
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/regular_file.h"
#include "rp1210/string_pool.h"

namespace rp1210 {

struct IniEntry {
  std::string_view key;
  std::string_view value;
};

struct IniSection {
  std::string_view name;
  std::vector<IniEntry> entries;  // file order
};

class IniDocument {
 public:
  static constexpr std::size_t kMaxLineLength = 999;

  // Replaces the content with the sections of `in`. Texts the pool refuses are left out with the
  // line they belong to.
  void Parse(std::istream& in, StringPool& pool);
  // Parses the file at `path` (its name matched without regard to case) as Parse does. A file that
  // starts with a byte order mark is read as the text it stands for, UTF-16 or UTF-8, as the
  // platform's profile reader reads it (platform::ProfileDocument). False, with the document
  // left empty, when it is no regular file or cannot be opened for reading; `problem` then says
  // which (a missing file, or one that is there but cannot be read).
  bool ParseFile(const std::string& path, StringPool& pool, platform::FileProblem* problem = nullptr);

  // The value of `key` in the first section named `section`, or nothing.
  std::optional<std::string_view> Lookup(std::string_view section, std::string_view key) const;

  const std::vector<IniSection>& Sections() const { return sections_; }
  void Clear() { sections_.clear(); }

 private:
  std::vector<IniSection> sections_;  // file order
};

}  // namespace rp1210
