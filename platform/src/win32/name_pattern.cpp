/*
 * Matches file names against '*' and '?' patterns itself, comparing ASCII letters without regard
 * to case.
 */
#include "win32/name_pattern.h"

#include <cstddef>

namespace platform::win32 {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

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
      // A mismatch after a '*' lets that star take one more name character and retries the rest:
      // "a*c" against "abxc" backs up twice until the 'c' lines up.
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace platform::win32
