#pragma once
// A private-profile (INI) file parsed once, read with the semantics of ReadProfileString.
//
// ReadProfileString reads and parses the whole file for a single value; a program that reads
// hundreds of values of one file loads a ProfileDocument once instead and asks it. Both give the
// same answers, since ReadProfileString is Load followed by Find.
//
// The rules (those users' Windows files rely on): section and key names are compared without
// regard to case; the first section of a name is the only one searched and its first entry of a
// key wins; names and values are trimmed of blanks, tabs and CRs; one pair of enclosing double or
// single quotes is removed from a value; lines starting with ';' are comments; lines end at LF
// (CR LF works too); a line without '=' is no entry; entries before the first section belong to
// none. A file that starts with a byte order mark is read as UTF-8 or UTF-16 (little- or
// big-endian), as Windows' own reader does; every text the document gives is UTF-8 (on Windows a file without
// a mark is read in the ANSI code page unless it is UTF-8 beyond ASCII).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/regular_file.h"

namespace platform {

// INI files larger than this are refused as unreadable rather than read into memory.
inline constexpr std::uint64_t kMaxProfileBytes = 64u << 20;

// How the bytes of an INI file stand for its text; a write keeps the form the file was found in.
enum class ProfileEncoding {
  Plain,               // the bytes as they are (UTF-8)
  Utf8Mark,            // UTF-8 after the byte order mark EF BB BF
  Utf16Mark,           // UTF-16 little-endian after the mark FF FE
  Utf16BigEndianMark,  // UTF-16 big-endian after the mark FE FF
  Ansi,                // Windows: the ANSI code page, which Windows' own profile reader assumes
};

class ProfileDocument {
 public:
  // Reads and parses the file (an existing file is matched without regard to case, as
  // ResolvePath does). False when it cannot be read: `problem` tells a missing file from one that
  // exists but cannot be read (no permission, not a regular file, larger than kMaxProfileBytes);
  // the document is then empty.
  bool Load(const std::string& path, FileProblem* problem = nullptr);
  // Parses a text held in memory.
  void Parse(std::string text);

  // The value of `key` in the first section named `section`, without its enclosing quotes.
  std::optional<std::string_view> Find(std::string_view section, std::string_view key) const;

  // The text in UTF-8, and how the file stored it.
  const std::string& Text() const { return text_; }
  ProfileEncoding Encoding() const { return encoding_; }

  // Where a write of (section, key) changes the text.
  struct Place {
    bool sectionFound = false;
    bool keyFound = false;
    std::size_t keyBegin = 0;         // keyFound: the key's line, from its first byte
    std::size_t keyLength = 0;        //   to its line end (not included)
    std::size_t insertAt = 0;         // sectionFound: just after the section's last non-blank line
    bool insertNeedsLineEnd = false;  // that line is the file's last and has no line end
  };
  Place Locate(std::string_view section, std::string_view key) const;

 private:
  struct Span {
    std::size_t begin = 0;
    std::size_t length = 0;
  };
  struct Entry {
    Span key;
    Span value;
    Span line;  // without its line end
  };
  struct Section {
    std::vector<Entry> entries;
    std::size_t tailEnd = 0;  // one past the line end of the last non-blank line
    bool tailHasLineEnd = true;
  };

  std::string_view View(Span s) const { return std::string_view(text_).substr(s.begin, s.length); }
  const Section* FindSection(std::string_view name) const;
  const Entry* FindEntry(const Section& section, std::string_view key) const;

  // Section names without regard to case, looked up without a copy of the wanted name.
  struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const;
  };
  struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  std::string text_;
  ProfileEncoding encoding_ = ProfileEncoding::Plain;
  std::vector<Section> sections_;  // the first section of each name only
  std::unordered_map<std::string, std::size_t, NoCaseHash, NoCaseEqual> byName_;  // -> index in sections_
};

// Why (section, key, value) cannot be written as one INI line, or "" when it can. A line break
// (CR or LF) or a NUL anywhere, a ']' in the section name, a '=' in the key, or a key starting
// with '[' or ';' would make the file say something else than was written: another line, another
// section, another key, or a comment.
std::string ProfileEntryProblem(std::string_view section, std::string_view key, std::string_view value);

// The text of `document` with (section, key) set to `value`, the way WriteProfileString changes a
// file: only that key's line changes, keeping the key as the file spells it and any indentation
// before it; a missing key is added after the last non-blank line of its section, a missing
// section at the end of the file; new lines end the way the file's lines do (CR LF when the file
// has one, else LF), or with `newFileLineEnd` when the text has no line end yet.
std::string ProfileTextWithValue(const ProfileDocument& document, std::string_view section,
                                 std::string_view key, std::string_view value,
                                 std::string_view newFileLineEnd = "\n");

}  // namespace platform
