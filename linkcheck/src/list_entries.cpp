/*
 * Turns comma-separated listing entries into aligned display rows, and splits a bar-separated
 * listing into entries. VendorEntry and DeviceEntry both pad their first field with Column.
 * SplitListing returns views into its argument, so the listing must outlive the result.
 */
#include "linkcheck/list_entries.h"

#include <cstdio>

namespace linkcheck {
namespace {

// printf's "%-W.Ws": cut to `width`, padded with blanks to `width`.
std::string Column(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  // This cannot underflow, because substr keeps out.size() at or below width. Column("ABCDEFGHIJ",
  // 8) gives "ABCDEFGH", and Column("AB", 3) gives "AB ".
  out.append(width - out.size(), ' ');
  return out;
}

}  // namespace

std::string VendorEntry(std::string_view listed) {
  const std::size_t comma = listed.find(',');
  const std::string_view name = listed.substr(0, comma);
  // Only the first comma splits: "XYZ,Adapter, v2" becomes "XYZ" padded to eight, then " -
  // Adapter, v2". An entry with no comma is all name, with an empty description.
  const std::string_view description =
      comma == std::string_view::npos ? std::string_view{} : listed.substr(comma + 1);
  return Column(name, 8) + " - " + std::string(description);
}

std::string DeviceEntry(std::string_view listed) {
  std::string_view fields[3];
  std::string_view rest = listed;
  for (int i = 0; i < 3; ++i) {
    // The third field takes everything left, commas included: "1,USB,A,B" gives "1", "USB" and
    // "A,B". Missing fields stay empty.
    const std::size_t comma = i < 2 ? rest.find(',') : std::string_view::npos;
    fields[i] = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
  }
  return Column(fields[0], 3) + " - " + std::string(fields[1]) + " - " + std::string(fields[2]);
}

std::vector<std::string_view> SplitListing(std::string_view listing) {
  std::vector<std::string_view> entries;
  // Only a wholly empty listing gives no entries. "a||" gives "a", "" and "", because every bar
  // opens a new entry, even at the end.
  if (listing.empty()) return entries;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = listing.find('|', start);
    entries.push_back(
        listing.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return entries;
    start = bar + 1;
  }
}

bool AddUnlessPrefixed(ui::ChoiceListModel& list, std::string_view entry) {
  // Adds nothing and returns false when FindPrefix reports an index of zero or more for the entry.
  if (list.FindPrefix(-1, entry) >= 0) return false;
  list.AddString(entry);
  return true;
}

}  // namespace linkcheck
