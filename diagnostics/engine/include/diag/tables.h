#pragma once
// Description tables: the words shown beside SAE numbers (J1939 source addresses, SPNs, FMIs;
// J1587 MIDs, PIDs, SIDs, FMIs). Compiled in as constant data generated at build time from the
// CSV files in data/. Lookups return the text or the fall-back text for a number without one.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace diag {

struct NumberedText {
  std::uint32_t number;
  const char* text;
};

struct PidEntry {
  std::uint32_t number;  // 0..255 page 1, 256..511 page 2
  std::uint32_t length;  // data length in bytes (0 when variable or unknown)
  double scale;          // 0 when none
  const char* type;      // data type or unit text
  const char* description;
};

// Scanned lookups (fall-backs: "SRC [%d] Was Not Found", "SPN [%d] text was not found.",
// "FMI [%d] text was not found.").
std::string LookupSourceName(std::uint32_t address);
// SPNs 0..511 take the J1587 PID table's description first; 520192..524287 read
// "Manufacturer Assignable SPN".
std::string LookupSpnText(std::uint32_t spn);
std::string LookupJ1939FmiText(std::uint32_t fmi);

// Direct lookups used by the J1587 side.
std::string_view LookupMidName(unsigned mid);   // 0..255
std::string_view LookupPidText(unsigned number);  // 0..511; empty outside
// SID 151..255: the common SID text; SID 0..150: the table of the MID's group, empty for a MID
// without a group.
std::string_view LookupSidText(unsigned mid, unsigned sid);
std::string_view LookupJ1587FmiText(unsigned fmi);  // "FMI Undefined" above 15

// AIR1 compressor status (2-bit field).
std::string_view CompressorStatusText(int value);

// The tables themselves, without their end records (for tests and tools).
std::span<const NumberedText> SourceAddressTable();
std::span<const NumberedText> J1939FmiTable();
std::span<const NumberedText> SpnTable();
std::span<const PidEntry> PidTable();

}  // namespace diag
