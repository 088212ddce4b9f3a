#pragma once
// The diagnostic store: what the ECUs of both buses have told us (faults, identification), in
// fixed-capacity tables shared by the request/read thread, the print thread and the clear
// commands under the bus's lock. Tables stay sorted on insert, so nothing is re-sorted per
// message; the order is the one the grids show.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "diag/fixed_text.h"
#include "diag/value_sources.h"

namespace diag {

inline constexpr std::size_t kMaxFaults = 500;
inline constexpr std::size_t kMaxEcus = 50;
inline constexpr std::size_t kMaxSources = 100;

inline constexpr std::size_t kNameFieldSize = 200;     // source name, SPN/PID/SID/FMI texts
inline constexpr std::size_t kIdentFieldSize = 250;    // identification fields
inline constexpr std::size_t kMidNameFieldSize = 100;  // J1587 component MID name
inline constexpr std::size_t kJ1587VinFieldSize = 50;

enum class FaultKind : std::uint8_t { Active = 1, Inactive = 2 };

// The eight 2-bit lamp fields of a DM1/DM2 message, each 0..3.
struct LampStatus {
  std::uint8_t mil = 0;
  std::uint8_t redStop = 0;
  std::uint8_t amberWarning = 0;
  std::uint8_t protect = 0;
  std::uint8_t flashMil = 0;
  std::uint8_t flashRedStop = 0;
  std::uint8_t flashAmberWarning = 0;
  std::uint8_t flashProtect = 0;
};

struct J1939FaultRecord {
  FaultKind kind = FaultKind::Active;
  std::uint8_t source = 0;
  std::uint32_t spn = 0;
  std::uint32_t fmi = 0;
  LampStatus lamps;
  std::uint32_t conversionMethod = 0;
  std::uint32_t occurrenceCount = 0;
  FixedText<kNameFieldSize> sourceName;
  FixedText<kNameFieldSize> spnText;
  FixedText<kNameFieldSize> fmiText;
};

struct J1939EcuRecord {
  std::uint32_t sourceAddress = 0;
  FixedText<kNameFieldSize> sourceName;
  FixedText<kIdentFieldSize> vin;
  FixedText<kIdentFieldSize> make;
  FixedText<kIdentFieldSize> model;
  FixedText<kIdentFieldSize> serialNumber;
  FixedText<kIdentFieldSize> unitNumber;
  FixedText<kIdentFieldSize> ecuPartNumber;
  FixedText<kIdentFieldSize> ecuSerialNumber;
  FixedText<kIdentFieldSize> ecuLocation;
  FixedText<kIdentFieldSize> ecuType;
  FixedText<kIdentFieldSize> softwareId;
};

enum class CodeType : std::uint8_t { Standard = 1, Expansion = 2 };
enum class IdentifierType : std::uint8_t { Pid = 1, Sid = 2 };

struct J1587FaultRecord {
  FaultKind kind = FaultKind::Active;
  std::uint8_t mid = 0;
  std::uint16_t number = 0;  // PID or SID; 256 added for a page-2 PID
  std::uint8_t fmi = 0;
  FixedText<kNameFieldSize> midName;
  FixedText<kNameFieldSize> codeText;
  FixedText<kNameFieldSize> fmiText;
  CodeType codeType = CodeType::Standard;
  IdentifierType identifierType = IdentifierType::Pid;
  std::uint8_t occurrenceCount = 0;
};

struct J1587EcuRecord {
  std::uint8_t mid = 0;
  FixedText<kMidNameFieldSize> midName;
  FixedText<kJ1587VinFieldSize> vin;
  FixedText<kIdentFieldSize> make;
  FixedText<kIdentFieldSize> model;
  FixedText<kIdentFieldSize> serialNumber;
  FixedText<kIdentFieldSize> unitNumber;
  FixedText<kIdentFieldSize> softwareId;
};

// A table of at most N records kept in its sort order. `fullReported` remembers that the
// "table full" line was shown, so it is shown once until the table is emptied.
template <typename Record, std::size_t N>
struct RecordTable {
  std::array<Record, N> records{};
  std::uint16_t count = 0;
  bool fullReported = false;

  static constexpr std::size_t capacity() { return N; }
  std::span<const Record> view() const { return {records.data(), count}; }
  std::span<Record> view() { return {records.data(), count}; }
  bool full() const { return count >= N; }
  void Clear() {
    for (std::size_t i = 0; i < count; ++i) records[i] = Record{};
    count = 0;
    fullReported = false;
  }
};

// Distinct source addresses or MIDs, rebuilt from an ECU table.
struct SourceList {
  std::array<std::uint8_t, kMaxSources> entries{};
  std::uint32_t count = 0;

  std::span<const std::uint8_t> view() const { return {entries.data(), count}; }
  void Clear() {
    entries.fill(0);
    count = 0;
  }
};

// The three lamp flags of the store as a value, for indicators.
struct LampFlags {
  bool stop = false;
  bool warning = false;
  bool mil = false;
  friend bool operator==(const LampFlags&, const LampFlags&) = default;
};

struct DiagnosticStore {
  RecordTable<J1939FaultRecord, kMaxFaults> j1939Faults;
  RecordTable<J1939EcuRecord, kMaxEcus> j1939Ecus;
  SourceList j1939Sources;
  int stopLampFlag = 0;
  int warningLampFlag = 0;
  int milLampFlag = 0;
  ValueSources j1939Values;  // which ECU each J1939 value cell follows

  RecordTable<J1587FaultRecord, kMaxFaults> j1587Faults;
  RecordTable<J1587EcuRecord, kMaxEcus> j1587Ecus;
  SourceList j1587Sources;
  ValueSources j1587Values;
};

// Empties all four tables, both source lists and the three lamp flags.
void ClearStore(DiagnosticStore& store);
// The J1939 fault-clear command's part: the J1939 fault table and the three lamp flags.
void ClearJ1939FaultTable(DiagnosticStore& store);
// The J1587 fault-clear command's part: the J1587 fault table.
void ClearJ1587FaultTable(DiagnosticStore& store);

}  // namespace diag
