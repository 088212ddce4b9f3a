/*
 * Builds the strings the dialog shows and writes: a padded vendor list entry, the list with one
 * name moved to the front, and the section text.
 */
#include "tidier/implementations.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "rp1210/text_ops.h"

namespace tidier {
namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

std::string VendorEntry(std::string_view name, std::string_view vendorName) {
  // Cuts the name to eight columns and pads it with blanks, so "RA1210R" with "RLX 7" gives
  // "RA1210R  - RLX 7".
  std::string entry(name.substr(0, 8));
  entry.resize(8, ' ');
  return entry + " - " + std::string(vendorName);
}

std::string MoveToFront(std::string_view list, std::string_view name) {
  // Entries as written, not blank-free: an installed vendor's name may hold a blank ("A B").
  std::string result(name);
  bool taken = false;
  for (std::string_view token : rp1210::ListEntries(list)) {
    // Only the first match in any case is dropped; the name leads even when the list lacks it.
    if (!taken && EqualNoCase(token, name)) {
      taken = true;
      continue;
    }
    result += ',';
    result += token;
  }
  return result;
}

std::string SectionText(std::string_view value) {
  return "[RP1210Support]\r\nAPIImplementations=" + std::string(value);
}

}  // namespace tidier
