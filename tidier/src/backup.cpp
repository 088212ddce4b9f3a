#include "tidier/backup.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace tidier {
namespace {

// Decimal numbers of any length, compared and counted as digit strings without leading zeros.
bool Less(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::string PlusOne(std::string number) {
  for (auto digit = number.rbegin(); digit != number.rend(); ++digit) {
    if (*digit != '9') {
      ++*digit;
      return number;
    }
    *digit = '0';
  }
  return "1" + number;
}

// The number at the start of `text` as atoi() finds it (leading white space, a sign, digits),
// without leading zeros; nothing for a negative number, which cannot be the largest.
std::optional<std::string> LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  while (i < text.size() && text[i] == '0') ++i;
  std::string digits;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) digits += text[i++];
  if (digits.empty()) return "0";  // no number, or zero: both count as 0
  if (negative) return std::nullopt;
  return digits;
}

}  // namespace

std::string NextBackupNumber(const std::vector<platform::DirectoryEntry>& matches) {
  if (matches.empty()) return "1";
  std::optional<std::string> largest;  // -1 while unset
  for (const platform::DirectoryEntry& entry : matches) {
    if (entry.isDirectory) continue;
    const auto dash = entry.name.find('-');
    if (dash == std::string::npos) continue;
    const auto number = LeadingNumber(std::string_view(entry.name).substr(dash + 1));
    if (number && (!largest || Less(*largest, *number))) largest = number;
  }
  return largest ? PlusOne(*largest) : "0";
}

std::string NextBackupPath(const std::string& dir) {
  const auto matches = platform::ScanDirectoryEntries(dir, kBackupPattern);
  const auto taken = [&matches](const std::string& name) {
    for (const platform::DirectoryEntry& entry : matches) {
      if (entry.name.size() == name.size() &&
          std::equal(name.begin(), name.end(), entry.name.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
          }))
        return true;
    }
    return false;
  };
  // A name the count skipped (a directory's) would otherwise refuse every backup after it.
  std::string name = kBackupPrefix + NextBackupNumber(matches);
  while (taken(name)) name = kBackupPrefix + PlusOne(name.substr(sizeof kBackupPrefix - 1));
  return platform::JoinPath(dir, name);
}

}  // namespace tidier
