/*
 * Looks up display texts in generated number-keyed tables: source addresses, SPNs, FMIs, PIDs,
 * MIDs and SIDs. J1939 lookups binary-search sorted tables and fall back to a not-found text that
 * names the number. J1587 lookups index fixed arrays and give an empty view or a default when the
 * number is out of range. Each generated table ends with one extra record that WithoutEnd and
 * PidTable leave out of the spans they return.
 */
#include "diag/tables.h"

#include <algorithm>

#include "table_data.h"

namespace diag {
namespace {

namespace td = table_data;

constexpr std::uint32_t kPidCount = 512;
constexpr std::uint32_t kFirstManufacturerSpn = 520192;
constexpr std::uint32_t kLastManufacturerSpn = 524287;
constexpr unsigned kFirstCommonSid = 151;
constexpr unsigned kJ1587FmiCount = 16;
// One record for each PID 0..511 plus the final one, so kPids[n] is PID n.
static_assert(std::tuple_size_v<decltype(td::kPids)> == kPidCount + 1);
static_assert(std::tuple_size_v<decltype(td::kJ1587Fmis)> == kJ1587FmiCount);
static_assert(std::tuple_size_v<decltype(td::kCommonSids)> == 256);

// The tables ascend without repeats (the generator refuses anything else), so the first record
// with the number is the one a binary search finds.
const char* Find(std::span<const NumberedText> table, std::uint32_t number) {
  const auto it = std::lower_bound(table.begin(), table.end(), number,
                                   [](const NumberedText& row, std::uint32_t n) { return row.number < n; });
  return it != table.end() && it->number == number ? it->text : nullptr;
}

template <std::size_t N>
std::span<const NumberedText> WithoutEnd(const std::array<NumberedText, N>& table) {
  // N must be at least 1, or N - 1 wraps around.
  return std::span<const NumberedText>(table.data(), N - 1);
}

}  // namespace

std::span<const NumberedText> SourceAddressTable() {
  return WithoutEnd(td::kSourceAddresses);
}
std::span<const NumberedText> J1939FmiTable() {
  return WithoutEnd(td::kJ1939Fmis);
}
std::span<const NumberedText> SpnTable() {
  return WithoutEnd(td::kSpns);
}
std::span<const PidEntry> PidTable() {
  return std::span<const PidEntry>(td::kPids.data(), td::kPids.size() - 1);
}

std::string LookupSourceName(std::uint32_t address) {
  if (const char* text = Find(SourceAddressTable(), address)) return text;
  return "SRC [" + std::to_string(address) + "] Was Not Found";
}

std::string LookupSpnText(std::uint32_t spn) {
  // SPNs below 512 share their numbers with the J1587 page-1 and page-2 PIDs, whose words win.
  if (spn < kPidCount) return td::kPids[spn].description;
  if (const char* text = Find(SpnTable(), spn)) return text;
  // Example: SPN 520200 with no row of its own falls in 520192..524287 and reads "Manufacturer
  // Assignable SPN".
  if (spn >= kFirstManufacturerSpn && spn <= kLastManufacturerSpn) return "Manufacturer Assignable SPN";
  return "SPN [" + std::to_string(spn) + "] text was not found.";
}

std::string LookupJ1939FmiText(std::uint32_t fmi) {
  if (const char* text = Find(J1939FmiTable(), fmi)) return text;
  return "FMI [" + std::to_string(fmi) + "] text was not found.";
}

std::string_view LookupMidName(unsigned mid) {
  return mid < td::kMidNames.size() ? td::kMidNames[mid] : "";
}

std::string_view LookupPidText(unsigned number) {
  return number < kPidCount ? std::string_view(td::kPids[number].description) : "";
}

std::string_view LookupSidText(unsigned mid, unsigned sid) {
  // SIDs 151..255 are common to every MID. Lower SIDs come from the group the MID maps to, and a
  // negative group means the MID has none, giving an empty text.
  if (sid >= td::kCommonSids.size()) return "";
  if (sid >= kFirstCommonSid) return td::kCommonSids[sid];
  if (mid >= td::kSidGroupOfMid.size()) return "";
  const int group = td::kSidGroupOfMid[mid];
  return group < 0 ? "" : td::kSidGroups[static_cast<std::size_t>(group)][sid];
}

std::string_view LookupJ1587FmiText(unsigned fmi) {
  // Example: FMI 16 or higher reads "FMI Undefined".
  return fmi < kJ1587FmiCount ? td::kJ1587Fmis[fmi] : "FMI Undefined";
}

std::string_view CompressorStatusText(int value) {
  switch (value) {
    case 0:
      return "Compressor Not Active";
    case 1:
      return "Compressor Active";
    case 2:
      return "Error Indicator";
    case 3:
      return "Not Available";
    default:
      return "Unknown Value";
  }
}

}  // namespace diag
