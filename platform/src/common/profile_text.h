#pragma once
// The text side of private-profile files, shared by every system: finding a key in a file's
// content and rewriting one key while keeping every other byte.
#include <string>
#include <string_view>

namespace platform::detail {

// The value of `key` in the first section named `section` (names compared without regard to
// case, the value trimmed and one pair of enclosing quotes removed); false when absent.
bool FindProfileValue(const std::string& text, std::string_view section, std::string_view key,
                      std::string& value);

// `text` with `key` of `section` set to `value`: the key's line is rewritten in place (keeping the
// key's spelling and indentation), or the key is added after the section's last line, or the
// section is appended at the end. Added lines end as the file's lines do; `newFileEol` when the
// file has no line end yet.
std::string SetProfileValue(const std::string& text, std::string_view section, std::string_view key,
                            std::string_view value, std::string_view newFileEol);

// Whether `name` matches `pattern` ('*' any run, '?' one character), ASCII letters compared
// without regard to case.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace platform::detail
