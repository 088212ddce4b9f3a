/*
 * Provides clean-up and parsing helpers for INI list values, numbers and file paths. Each
 * std::string operation has a buffer twin that runs it through OnBuffer on a caller's
 * NUL-terminated char array. The list helpers build on one another: CleanIdList keeps digits and
 * commas, then applies CleanList.
 */
#include "rp1210/text_ops.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

namespace rp1210 {
namespace {

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Runs a string operation on a caller's buffer. Every operation here keeps or shortens the text,
// so writing it back never needs more room than the text had.
template <typename Operation>
void OnBuffer(char* buffer, std::size_t size, Operation&& operation) {
  if (buffer == nullptr || size == 0) return;
  // Reads at most size-1 bytes, so an unterminated buffer is still read safely; the result is cut
  // to size-1 bytes and terminated.
  const std::size_t length = ::strnlen(buffer, size - 1);
  std::string text(buffer, length);
  operation(text);
  const std::size_t kept = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), kept);
  buffer[kept] = '\0';
}

void CollapseCommas(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A run of commas such as ",,," becomes one comma.
    if (c == ',' && !out.empty() && out.back() == ',') continue;
    out += c;
  }
  text = std::move(out);
}

void DropFinalComma(std::string& text) {
  if (!text.empty() && text.back() == ',') text.pop_back();
}

}  // namespace

void UpperCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}
void UpperCase(char* buffer, std::size_t size) {
  OnBuffer(buffer, size, [](std::string& t) { UpperCase(t); });
}

void RemoveWhiteSpace(std::string& text) {
  // isspace also removes newlines, tabs and carriage returns.
  std::erase_if(text, IsSpace);
}
void RemoveWhiteSpace(char* buffer, std::size_t size) {
  OnBuffer(buffer, size, [](std::string& t) { RemoveWhiteSpace(t); });
}

void TrimWhiteSpace(std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsSpace);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsSpace).base();
  // Text made only of whitespace becomes empty.
  text = first < last ? std::string(first, last) : std::string();
}
void TrimWhiteSpace(char* buffer, std::size_t size) {
  OnBuffer(buffer, size, [](std::string& t) { TrimWhiteSpace(t); });
}

void TrimToFirstWord(std::string& text) {
  TrimWhiteSpace(text);
  // Cuts at the first space or tab after trimming: " abc def " gives "abc".
  text.erase(std::find_if(text.begin(), text.end(), IsBlank), text.end());
}
void TrimToFirstWord(char* buffer, std::size_t size) {
  OnBuffer(buffer, size, [](std::string& t) { TrimToFirstWord(t); });
}

void TrimToFirstField(std::string& text) {
  TrimWhiteSpace(text);
  const auto comma = text.find(',');
  if (comma != std::string::npos) text.erase(comma);
}
void TrimToFirstField(char* buffer, std::size_t size) {
  OnBuffer(buffer, size, [](std::string& t) { TrimToFirstField(t); });
}

// In the Profile form, " ,1, ,2,," becomes ",1,,2,," and then ",1,2,", loses its leading comma and
// then its final one, giving "1,2". The other form keeps blanks and a leading comma.
void CleanList(std::string& text, CleanListForm form) {
  if (form == CleanListForm::Profile) RemoveWhiteSpace(text);
  CollapseCommas(text);
  if (form == CleanListForm::Profile && !text.empty() && text.front() == ',') text.erase(0, 1);
  DropFinalComma(text);
}
void CleanList(char* buffer, std::size_t size, CleanListForm form) {
  OnBuffer(buffer, size, [form](std::string& t) { CleanList(t, form); });
}

void CleanIdList(std::string& text, const MessageFunction& showMessage) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    // Spaces and tabs are dropped silently; any other byte, newlines included, is dropped and
    // reported.
    if ((c >= '0' && c <= '9') || c == ',') {
      kept += c;
    } else if (!IsBlank(c) && showMessage) {
      char message[80];
      std::snprintf(message, sizeof message,
                    "Illegal character found in Devices string [%c], decimal=[%d].  Ignoring", c,
                    static_cast<int>(static_cast<signed char>(c)));
      showMessage(message);
    }
  }
  text = std::move(kept);
  CleanList(text, CleanListForm::Profile);
}
void CleanIdList(char* buffer, std::size_t size, const MessageFunction& showMessage) {
  OnBuffer(buffer, size, [&showMessage](std::string& t) { CleanIdList(t, showMessage); });
}

// Reads like atoi but saturates: leading whitespace, an optional sign, then digits until a
// non-digit. "-2147483648" gives INT_MIN, "99999999999" gives INT_MAX and "abc" gives 0.
int DecimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The cap at INT_MAX+1 keeps the running value from overflowing however many digits follow.
    value = std::min(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(
      std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

std::optional<int> ListId(std::string_view token) {
  const int value = DecimalValue(token);
  // Text with no digits reads as 0 and is accepted.
  if (value < 0 || value > kMaxListId) return std::nullopt;
  return value;
}

std::optional<long long> ParseWholeNumber(std::string_view text, long long min, long long max) {
  long long value = 0;
  const char* end = text.data() + text.size();
  // The whole text must be a decimal number within [min, max]; empty text and a leading '+' are
  // rejected.
  if (text.empty() || text.front() == '+') return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value < min || value > max) return std::nullopt;
  return value;
}

std::vector<std::string_view> ListTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  while (!text.empty()) {
    // Empty tokens are skipped: "1,,2," gives "1" and "2".
    const std::size_t comma = std::min(text.find(','), text.size());
    if (comma > 0) tokens.push_back(text.substr(0, comma));
    text.remove_prefix(std::min(comma + 1, text.size()));
  }
  return tokens;
}

std::vector<std::string_view> ListEntries(std::string_view text) {
  std::vector<std::string_view> entries;
  for (std::string_view token : ListTokens(text)) {
    const auto first = std::find_if_not(token.begin(), token.end(), IsSpace);
    const auto last = std::find_if_not(token.rbegin(), token.rend(), IsSpace).base();
    // Each token is trimmed, and tokens made only of whitespace are dropped.
    if (first < last)
      entries.push_back(token.substr(static_cast<std::size_t>(first - token.begin()),
                                     static_cast<std::size_t>(last - first)));
  }
  return entries;
}

bool IsPlainFileName(std::string_view name) {
  return std::none_of(name.begin(), name.end(), IsSeparator);
}

std::string UpperCaseFileName(std::string_view path) {
  std::string result(path);
  // Only the part after the last separator is upper-cased: "dir/sub/file.ini" gives
  // "dir/sub/FILE.INI".
  const auto separator = std::find_if(result.rbegin(), result.rend(), IsSeparator).base();
  for (auto it = separator; it != result.end(); ++it) {
    if (*it >= 'a' && *it <= 'z') *it = static_cast<char>(*it - 'a' + 'A');
  }
  return result;
}

std::string ShortNameOfPath(std::string_view path) {
  const auto separator = std::find_if(path.rbegin(), path.rend(), IsSeparator).base();
  std::string_view name(separator, path.end());
  // Cuts at the last dot, so "C:\\x\\abc.v1.ini" gives "abc.v1", and a name without a dot is kept
  // whole.
  return std::string(name.substr(0, name.rfind('.')));
}

}  // namespace rp1210
