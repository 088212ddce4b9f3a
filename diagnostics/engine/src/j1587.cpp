/*
 * Decodes J1587 messages into the store. SplitJ1587 cuts a message into parameters, and
 * ProcessJ1587Parameter takes each one. It first registers the sending MID in the ECU table,
 * filling identification fields for PIDs 233, 234, 237 and 243. It then sends PID 194 to the fault
 * decoder and other page-one parameters to the value cells. Fault records stay sorted by FaultKey,
 * and a code reported inactive adds an inactive record and removes its active one.
 */
#include "diag/j1587.h"

#include <array>
#include <string_view>

#include "diag/grid_refresh.h"
#include "diag/tables.h"
#include "report.h"
#include "rp1210/bytes.h"
#include "sorted_table.h"
#include "store_full.h"
#include "value_cells.h"

namespace diag {
namespace {

using detail::AppendFormatted;

constexpr unsigned kPidFaultCodes = 194;
constexpr unsigned kPidUnitNumber = 233;
constexpr unsigned kPidSoftwareId = 234;
constexpr unsigned kPidVin = 237;
constexpr unsigned kPidComponentInfo = 243;
constexpr unsigned kPidEscape = 254;
constexpr unsigned kPidPageTwo = 255;
// Page-two PIDs are numbered from here, so 255 followed by 3 becomes 259 and never collides with a
// page-one number.
constexpr unsigned kPageTwoBase = 256;

// Sort key of a fault record: kind, MID, the number least significant byte first, FMI.
using FaultKey = std::array<std::uint8_t, 5>;

// Compared byte by byte, the number orders low byte first. So, for the same kind and MID, 256 (00
// 01) sorts before 1 (01 00).
FaultKey KeyOf(FaultKind kind, std::uint8_t mid, std::uint16_t number, std::uint8_t fmi) {
  return {static_cast<std::uint8_t>(kind), mid, static_cast<std::uint8_t>(number),
          static_cast<std::uint8_t>(number >> 8), fmi};
}
FaultKey KeyOfRecord(const J1587FaultRecord& r) {
  return KeyOf(r.kind, r.mid, r.number, r.fmi);
}
std::uint8_t MidOf(const J1587EcuRecord& r) {
  return r.mid;
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The data bytes of a parameter with a count byte, cut to the count and to the message.
std::span<const std::uint8_t> CountedBytes(std::span<const std::uint8_t> data) {
  if (data.empty()) return {};
  const std::size_t counted = data[0];
  data = data.subspan(1);
  return counted < data.size() ? data.first(counted) : data;
}

// Data length of a parameter: one byte below 128, two below 192, else a count byte and the
// counted bytes. Returns the number of bytes after the PID.
std::size_t ParameterLength(unsigned pid, std::span<const std::uint8_t> afterPid) {
  if (pid < 128) return 1;
  if (pid < 192) return 2;
  return afterPid.empty() ? 1 : 1 + static_cast<std::size_t>(afterPid[0]);
}

// A code the ECU now reports as inactive is no longer active: its active record goes.
void DropActiveCode(DiagnosticStore& store, GridSink& grids, EventSink* events, std::uint8_t mid,
                    CodeType codeType, IdentifierType identifierType, std::uint8_t identifier,
                    std::uint8_t fmi) {
  // AddJ1587Fault stores expansion PID codes at 256 + identifier, so the number is rebuilt the
  // same way to find the active record.
  const bool pageTwo = codeType == CodeType::Expansion && identifierType == IdentifierType::Pid;
  const auto number = static_cast<std::uint16_t>(identifier + (pageTwo ? kPageTwoBase : 0));
  auto& table = store.j1587Faults;
  const std::size_t pos = detail::LowerBound(table, KeyOf(FaultKind::Active, mid, number, fmi), KeyOfRecord);
  if (pos >= table.count || KeyOfRecord(table.records[pos]) != KeyOf(FaultKind::Active, mid, number, fmi))
    return;
  // Same number and FMI, but a PID code and a SID code are different codes.
  if (table.records[pos].identifierType != identifierType) return;
  if (events != nullptr) events->J1587Fault(table.records[pos], FaultChange::NoLongerActive);
  // Shifting the later records down keeps the table sorted. The freed last slot is reset and the
  // full-table report rearmed. Grid row count+1 is blanked because the refresh rewrites only rows
  // that hold records: with 5 records, a drop leaves 4 and clears row 5.
  auto first = table.records.begin() + static_cast<std::ptrdiff_t>(pos);
  std::move(first + 1, table.records.begin() + table.count, first);
  --table.count;
  table.records[table.count] = J1587FaultRecord{};
  table.fullReported = false;
  BlankRecordRows(grids, Grid::J1587Faults, table.count + 1, table.count + 1);
}

// Each code is an identifier byte and a code byte, plus an occurrence byte when bit 7 of the code
// byte is set. Bit 6 marks inactive, bit 5 standard, bit 4 SID, and bits 0-3 hold the FMI. So
// {110, 0xA3, 5} is an active standard PID code 110 with FMI 3, seen 5 times.
void DecodeFaultCodes(DiagnosticStore& store, const EngineOutputs& out, std::uint8_t mid,
                      std::span<const std::uint8_t> data) {
  DisplaySink& display = out.display;
  const std::span<const std::uint8_t> codes = CountedBytes(data);
  std::size_t i = 0;
  while (i + 2 <= codes.size()) {
    const std::uint8_t identifier = codes[i];
    const std::uint8_t code = codes[i + 1];
    std::size_t used = 2;
    std::uint8_t occurrences = 0;
    if (code & 0x80) {
      // A code cut short by the end of the data ends decoding.
      if (i + 3 > codes.size()) break;
      occurrences = codes[i + 2];
      used = 3;
    }
    // The current-status bit is set for a code that is no longer active (previously active).
    const FaultKind kind = (code & 0x40) ? FaultKind::Inactive : FaultKind::Active;
    const CodeType codeType = (code & 0x20) ? CodeType::Standard : CodeType::Expansion;
    const IdentifierType identifierType = (code & 0x10) ? IdentifierType::Sid : IdentifierType::Pid;
    AddJ1587Fault(store, display, mid, kind, codeType, identifier, static_cast<std::uint8_t>(code & 0x0F),
                  occurrences, identifierType, out.events);
    if (kind == FaultKind::Inactive) {
      DropActiveCode(store, out.grids, out.events, mid, codeType, identifierType, identifier,
                     static_cast<std::uint8_t>(code & 0x0F));
    }
    if (kind == FaultKind::Active) {
      AppendFormatted(display, Display::Status, "Received J1587 Active Fault Code - PID 194 From ECU (%d)",
                      mid);
    } else {
      AppendFormatted(display, Display::Status, "Received J1587 Inactive Fault Code - PID 194 From ECU (%d)",
                      mid);
    }
    i += used;
  }
}

}  // namespace

// Layout: stamp in bytes 0-3, MID in byte 4, parameters from kJ1587HeaderLength. Each length comes
// from the PID, so 84, 0x50, 190, 0x10, 0x27 yields PID 84 with one byte and PID 190 with two. A
// 254 ends the walk.
void SplitJ1587(DiagnosticStore& store, const EngineOutputs& out, std::span<const std::uint8_t> message) {
  if (message.size() < kJ1587HeaderLength) return;
  J1587Parameter parameter;
  parameter.timestamp = rp1210::ReadU32BE(message.data());
  parameter.mid = message[4];
  std::size_t pos = kJ1587HeaderLength;
  while (pos < message.size()) {
    const unsigned pid = message[pos];
    if (pid == kPidEscape) break;
    std::size_t dataStart = pos + 1;
    unsigned number = pid;
    if (pid == kPidPageTwo) {
      if (pos + 1 >= message.size()) break;
      const unsigned pagePid = message[pos + 1];
      if (pagePid == kPidPageTwo) {
        // In 255 255 only the first byte is skipped; the second is read as the page escape on the
        // next turn.
        pos += 1;
        continue;
      }
      number = kPageTwoBase + pagePid;
      dataStart = pos + 2;
    }
    const std::span<const std::uint8_t> rest = message.subspan(dataStart);
    const std::size_t length = ParameterLength(number % kPageTwoBase, rest);
    parameter.pid = static_cast<std::uint16_t>(number);
    parameter.data = rest.first(length < rest.size() ? length : rest.size());
    ProcessJ1587Parameter(store, out, parameter);
    // The full length is added even when the data was cut at the message end, and that ends the
    // loop.
    pos = dataStart + length;
  }
}

void ProcessJ1587Parameter(DiagnosticStore& store, const EngineOutputs& out,
                           const J1587Parameter& parameter) {
  // Every parameter registers its MID, page two and fault codes included, so an ECU that only
  // sends values still gets a component row.
  RegisterJ1587Source(store, out.display, parameter, out.events);
  // Page-2 parameters are walked over: none of them has a place in the grids.
  if (parameter.pid >= kPageTwoBase) return;
  if (parameter.pid == kPidFaultCodes) {
    DecodeFaultCodes(store, out, parameter.mid, parameter.data);
    return;
  }
  const detail::ValueOrigin origin{out.grids, store.j1587Values, parameter.mid, out.nowSeconds};
  detail::WriteJ1587Values(origin, parameter.pid, parameter.data);
}

// Expansion PID codes are stored and looked up at 256 + number, and SID text depends on the MID
// too. A known key has its count and texts refreshed. A new key is inserted in sort order, and a
// full table is reported with nothing stored. Only a newly added active record raises an event.
void AddJ1587Fault(DiagnosticStore& store, DisplaySink& display, std::uint8_t mid, FaultKind kind,
                   CodeType codeType, std::uint16_t number, std::uint8_t fmi, std::uint8_t occurrenceCount,
                   IdentifierType identifierType, EventSink* events) {
  std::uint16_t stored = number;
  std::string_view codeText;
  if (codeType == CodeType::Expansion && identifierType == IdentifierType::Pid) {
    stored = static_cast<std::uint16_t>(number + kPageTwoBase);
    codeText = LookupPidText(stored);
  } else if (identifierType == IdentifierType::Sid) {
    codeText = LookupSidText(mid, number);
  } else {
    codeText = LookupPidText(number);
  }
  const FaultKey key = KeyOf(kind, mid, stored, fmi);
  J1587FaultRecord* record = detail::FindSorted(store.j1587Faults, key, KeyOfRecord);
  const bool added = record == nullptr;
  if (added) {
    record = detail::InsertSorted(store.j1587Faults, key, KeyOfRecord);
    if (record == nullptr) {
      detail::ReportTableFull(display, store.j1587Faults, detail::TableName::J1587Faults);
      return;
    }
    record->kind = kind;
    record->mid = mid;
    record->number = stored;
    record->fmi = fmi;
    record->codeType = codeType;
    record->identifierType = identifierType;
  }
  record->occurrenceCount = occurrenceCount;
  record->midName.Assign(LookupMidName(mid));
  record->codeText.Assign(codeText);
  record->fmiText.Assign(LookupJ1587FmiText(fmi));
  if (events != nullptr && added && kind == FaultKind::Active)
    events->J1587Fault(*record, FaultChange::Active);
}

// The ECU table is keyed by MID, and a new ECU gets its name and a first-seen event. When the
// table is full, that is reported and the call ends, so this parameter's identification is not
// kept.
void RegisterJ1587Source(DiagnosticStore& store, DisplaySink& display, const J1587Parameter& parameter,
                         EventSink* events) {
  const std::uint8_t mid = parameter.mid;
  J1587EcuRecord* ecu = detail::FindSorted(store.j1587Ecus, mid, MidOf);
  if (ecu == nullptr) {
    ecu = detail::InsertSorted(store.j1587Ecus, mid, MidOf);
    if (ecu == nullptr) {
      detail::ReportTableFull(display, store.j1587Ecus, detail::TableName::J1587Ecus);
      return;
    }
    ecu->mid = mid;
    ecu->midName.Assign(LookupMidName(mid));
    if (events != nullptr) events->EcuFirstSeen(SourceBus::J1587, mid);
  }
  const std::span<const std::uint8_t> bytes = CountedBytes(parameter.data);
  switch (parameter.pid) {
    case kPidUnitNumber:
      AppendFormatted(display, Display::Status, "Received J1587 Unit Number - PID 233 From ECU (%d)", mid);
      ecu->unitNumber.Assign(AsText(bytes));
      if (events != nullptr) events->Identification(SourceBus::J1587, mid, "unit number", AsText(bytes));
      break;
    case kPidSoftwareId:
      AppendFormatted(display, Display::Status,
                      "Received J1587 Software Identification - PID 234 From ECU (%d)", mid);
      ecu->softwareId.Assign(AsText(bytes));
      if (events != nullptr) events->Identification(SourceBus::J1587, mid, "software", AsText(bytes));
      break;
    case kPidVin:
      AppendFormatted(display, Display::Status,
                      "Received J1587 Vehicle Identification Number - PID 237 From ECU (%d)", mid);
      ecu->vin.Assign(AsText(bytes));
      if (events != nullptr) events->Identification(SourceBus::J1587, mid, "VIN", AsText(bytes));
      break;
    case kPidComponentInfo: {
      AppendFormatted(
          display, Display::Status,
          "Received J1587 Component Information (Make/Model/Serial Number) - PID 243 From ECU (%d)", mid);
      // Skips the first counted byte, then splits on '*' into make, model and serial number.
      // Fields with no piece left are cleared, so counted bytes {x, 'A', '*', 'B'} give make A,
      // model B and an empty serial number.
      std::string_view rest = bytes.empty() ? std::string_view() : AsText(bytes.subspan(1));
      bool more = true;
      for (auto* field : {&ecu->make, &ecu->model, &ecu->serialNumber}) {
        if (!more) {
          field->Clear();
          continue;
        }
        const std::size_t star = rest.find('*');
        field->Assign(rest.substr(0, star));
        if (star == std::string_view::npos) {
          more = false;
        } else {
          rest.remove_prefix(star + 1);
        }
      }
      if (events != nullptr) {
        events->Identification(SourceBus::J1587, mid, "component",
                               bytes.empty() ? std::string_view() : AsText(bytes.subspan(1)));
      }
      break;
    }
    default:
      break;
  }
}

// Rebuilds the list from the ECU table with each MID once, as far as the list's capacity allows;
// MIDs beyond it are left out. Returns the number listed.
std::uint32_t ListJ1587Sources(DiagnosticStore& store) {
  SourceList& list = store.j1587Sources;
  list.Clear();
  for (const J1587EcuRecord& ecu : store.j1587Ecus.view()) {
    bool present = false;
    for (std::uint8_t known : list.view()) present = present || known == ecu.mid;
    if (!present && list.count < list.entries.size()) list.entries[list.count++] = ecu.mid;
  }
  return list.count;
}

}  // namespace diag
