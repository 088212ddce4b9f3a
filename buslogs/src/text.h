#pragma once
// Small text helpers the line readers share.
#include <cctype>
#include <cstdint>
#include <string_view>

namespace buslogs::text {

inline bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

inline std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

inline bool IsBlankLine(std::string_view s) {
  return Trimmed(s).empty();
}

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A number of `base` 16 or 10 of at most `maxDigits` digits, nothing else.
inline bool ParseUnsigned(std::string_view s, int base, std::size_t maxDigits, std::uint32_t& value) {
  if (s.empty() || s.size() > maxDigits) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0 || d >= base) return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  if (v > 0xFFFFFFFFu) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

// "WHOLE[.FRACTION]" of a unit that holds 10^`microDigits` microseconds (6 for seconds, 3 for
// milliseconds) into microseconds: any number of decimals, those below a microsecond dropped.
inline bool ParseDecimalTime(std::string_view s, int microDigits, std::uint64_t& us) {
  const std::size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  if (whole.empty() || whole.size() > 12) return false;
  std::uint64_t units = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    units = units * 10 + static_cast<std::uint64_t>(c - '0');
  }
  std::uint64_t part = 0;
  for (std::size_t i = 0; i < fraction.size(); ++i) {
    const char c = fraction[i];
    if (c < '0' || c > '9') return false;
    if (i < static_cast<std::size_t>(microDigits)) part = part * 10 + static_cast<std::uint64_t>(c - '0');
  }
  std::uint64_t scale = 1;
  for (int i = 0; i < microDigits; ++i) scale *= 10;
  for (std::size_t i = fraction.size(); i < static_cast<std::size_t>(microDigits); ++i) part *= 10;
  us = units * scale + part;
  return true;
}

// The blank-separated words of a line, one after the other.
class Words {
 public:
  explicit Words(std::string_view line) : rest_(line) {}
  // The next word; false when none is left.
  bool Next(std::string_view& word) {
    while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
    if (rest_.empty()) return false;
    std::size_t n = 0;
    while (n < rest_.size() && !IsBlank(rest_[n])) ++n;
    word = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return true;
  }
  std::string_view Rest() const { return Trimmed(rest_); }

 private:
  std::string_view rest_;
};

// Whether `s` begins with `prefix`, ignoring the case of letters.
inline bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

}  // namespace buslogs::text
