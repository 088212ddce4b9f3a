/*
 * Decodes J1939 messages read from the adapter into the diagnostic store and its outputs.
 * ProcessJ1939 parses the header and has RegisterJ1939Source find or insert the sender in the
 * address-sorted ECU table, where identification PGNs are stored. It then dispatches on the PGN:
 * ACK, request and proprietary messages are only printed, DM1 and DM2 go through DecodeFaults into
 * the FaultKey-sorted fault table, and AIR1, LFE and each PGN without its own case below 65280 go
 * to WriteJ1939Values. A DM1 also drops its ECU's active faults that it no longer lists and
 * recomputes the store's lamp flags.
 */
#include "diag/j1939.h"

#include <array>
#include <string_view>

#include "diag/grid_refresh.h"
#include "diag/tables.h"
#include "diag/units.h"
#include "report.h"
#include "rp1210/bytes.h"
#include "sorted_table.h"
#include "store_full.h"
#include "value_cells.h"

namespace diag {
namespace {

using detail::AppendFormatted;
using detail::ConsolePrint;

constexpr std::uint32_t kPgnAck = 59392;
constexpr std::uint32_t kPgnRequest = 59904;
constexpr std::uint32_t kPgnProprietaryA = 61184;
constexpr std::uint32_t kPgnAir1 = 65198;
constexpr std::uint32_t kPgnDm1 = 65226;
constexpr std::uint32_t kPgnDm2 = 65227;
constexpr std::uint32_t kPgnLfe = 65266;
constexpr std::uint32_t kPgnEcuInfo = 64965;
constexpr std::uint32_t kPgnSoftwareId = 65242;
constexpr std::uint32_t kPgnComponentId = 65259;
constexpr std::uint32_t kPgnVin = 65260;
constexpr std::uint32_t kPgnTransmissionRanges = 61445;

// Sort key of a fault record: kind, source, the SPN's bytes from the least significant, the
// FMI's two low bytes, compared byte by byte.
using FaultKey = std::array<std::uint8_t, 8>;

// SPN 110 (0x6E) gives the SPN bytes 0x6E, 0, 0, 0. Because the low SPN byte comes first, SPN 256
// (bytes 0, 1) sorts before SPN 1 (bytes 1, 0), so within one kind and source the table is not in
// numeric SPN order.
FaultKey KeyOf(FaultKind kind, std::uint8_t source, std::uint32_t spn, std::uint32_t fmi) {
  return {static_cast<std::uint8_t>(kind),      source,
          static_cast<std::uint8_t>(spn),       static_cast<std::uint8_t>(spn >> 8),
          static_cast<std::uint8_t>(spn >> 16), static_cast<std::uint8_t>(spn >> 24),
          static_cast<std::uint8_t>(fmi),       static_cast<std::uint8_t>(fmi >> 8)};
}

// Key extractors that FindSorted and InsertSorted use to compare stored records with a lookup key;
// the ECU table is keyed by source address alone.
FaultKey KeyOfRecord(const J1939FaultRecord& r) {
  return KeyOf(r.kind, r.source, r.spn, r.fmi);
}
std::uint32_t AddressOf(const J1939EcuRecord& r) {
  return r.sourceAddress;
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Splits "a*b*c*d" into the four fields; a missing piece empties its field.
template <std::size_t N>
void SplitStarFields(std::span<const std::uint8_t> data, std::array<FixedText<N>*, 4> fields) {
  // Trace: "AB*C" fills AB and C and clears the last two fields. "A*B*C*D*E" fills A, B, C and D
  // and ignores E, because the fourth field also stops at the next star.
  std::string_view rest = AsText(data);
  bool more = true;
  for (FixedText<N>* field : fields) {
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
}

void StoreVin(FixedText<kIdentFieldSize>& vin, std::span<const std::uint8_t> data) {
  char text[kIdentFieldSize];
  std::size_t n = 0;
  // Keeps printable ASCII 32–126 and writes '[' for any other byte, stopping at the field's
  // capacity: the bytes 'A', 0x00, 'B' become "A[B".
  for (std::uint8_t byte : data) {
    if (n == FixedText<kIdentFieldSize>::kCapacity) break;
    text[n++] = (byte >= 32 && byte <= 126) ? static_cast<char>(byte) : '[';
  }
  vin.Assign(std::string_view(text, n));
}

const char* ControlByteText(int controlByte) {
  switch (controlByte) {
    case 0:
      return "ACK";
    case 1:
      return "NAK";
    case 2:
      return "Access Denied";
    default:
      return "Unknown Control Byte";
  }
}

void ProcessAck(const EngineOutputs& out, std::uint8_t source, std::span<const std::uint8_t> data) {
  // The requested PGN sits in bytes 5 to 7, so shorter payloads are ignored; bytes 0 and 1 are the
  // control byte and the group function.
  if (data.size() < 8) return;
  const int control = data[0];
  const int groupFunction = data[1];
  const std::uint32_t requested = rp1210::ReadU24LE(&data[5]);
  const char* controlText = ControlByteText(control);
  ConsolePrint(out.console, "J1939/21 ACK (PGN 59392) from [%d] =   \n", source);
  ConsolePrint(out.console, "J1939/21 ACK (PGN 59392) ControlByte      = [%d][%s] \n", control, controlText);
  ConsolePrint(out.console, "J1939/21 ACK (PGN 59392) GroupFunction    = [%d] \n", groupFunction);
  ConsolePrint(out.console, "J1939/21 ACK (PGN 59392) PGNRequestedInfo = [0x%08X] \n", requested);
  AppendFormatted(out.display, Display::Status,
                  "J1939 ACK (PGN 59392) from ECU (%d), CB=(%d=%s), GF=(%d) PGN=(%d/0x%08X)", source, control,
                  controlText, groupFunction, static_cast<int>(requested), requested);
}

// The header lines of the AIR1 and LFE blocks are padded to the column where the values'
// opening brackets stand.
constexpr int kAir1HeaderWidth = 73;
constexpr int kLfeHeaderWidth = 60;

// Left-justifies "title from [source] =" to width columns; snprintf truncates a header longer than
// 99 characters.
void PrintBlockHeader(std::FILE* console, const char* title, std::uint8_t source, int width) {
  if (console == nullptr) return;
  char header[100];
  std::snprintf(header, sizeof header, "%s from [%d] =", title, source);
  ConsolePrint(console, "%-*s\n", width, header);
}

void PrintAir1(std::FILE* console, std::uint8_t source, std::span<const std::uint8_t> data) {
  // Needs six pressure bytes and a status byte. Each pressure byte is scaled by 8, so a raw 100
  // prints as 800.00. Only the status byte's low two bits pick the compressor text.
  if (console == nullptr || data.size() < 7) return;
  static constexpr const char* kNames[6] = {
      "PneumaticSupplyPressure",          "ParkingandorTrailerAirPressure",
      "ServiceBrakeCircuit1AirPressure",  "ServiceBrakeCircuit2AirPressure",
      "AuxiliaryEquipmentSupplyPressure", "AirSuspensionSupplyPressure"};
  PrintBlockHeader(console, "J1939 AIR1 (PGN 65198)", source, kAir1HeaderWidth);
  for (int i = 0; i < 6; ++i) {
    ConsolePrint(console, "J1939 AIR1 (PGN 65198) %-48s= [%10.2f]\n", kNames[i], data[i] * 8.0);
  }
  const std::string_view status = CompressorStatusText(data[6] & 0x03);
  ConsolePrint(console, "J1939 AIR1 (PGN 65198) %-48s= [%.*s]\n", "szAirCompressorStatus",
               static_cast<int>(status.size()), status.data());
}

void PrintLfe(std::FILE* console, std::uint8_t source, std::span<const std::uint8_t> data) {
  // The fuel rate is a little-endian 16-bit count times 0.05 (bytes 0x10, 0x27 = 10000 give
  // 500.00). The two economies are 16-bit counts divided by 512. Each throttle byte is multiplied
  // by 0.4 (250 gives 100.00).
  if (console == nullptr || data.size() < 8) return;
  const double values[5] = {rp1210::ReadU16LE(&data[0]) * 0.05, rp1210::ReadU16LE(&data[2]) / 512.0,
                            rp1210::ReadU16LE(&data[4]) / 512.0, data[6] * 0.4, data[7] * 0.4};
  static constexpr const char* kNames[5] = {"EngineFuelRate", "EngineInstantaneousFuelEconomy",
                                            "EngineAverageFuelEconomy", "EngineThrottlePosition",
                                            "EngineThrottle2Position"};
  PrintBlockHeader(console, "J1939 LFE (PGN 65266)", source, kLfeHeaderWidth);
  for (int i = 0; i < 5; ++i) {
    ConsolePrint(console, "J1939 LFE (PGN 65266) %-35s=  [%10.2f]      \n", kNames[i], values[i]);
  }
}

// A DM1 lists every fault that is active in its ECU now: a code the ECU no longer lists is no
// longer active, and leaves the active list at once (the ECU's DM2 then shows it as previously
// active when the ECU keeps it).
bool ListedIn(std::span<const std::uint8_t> data, std::uint32_t spn, std::uint32_t fmi) {
  // Entries are four bytes each, starting at byte 2, and a trailing partial entry is ignored. The
  // SPN is bytes i and i+1 plus the top three bits of byte i+2 as bits 16–18, and the FMI is byte
  // i+2's low five bits: 0x6E, 0x00, 0x03 is SPN 110, FMI 3.
  for (std::size_t i = 2; i + 4 <= data.size(); i += 4) {
    const std::uint32_t listedSpn = data[i] + 256u * data[i + 1] + 65536u * (data[i + 2] >> 5);
    if (listedSpn == spn && (data[i + 2] & 31u) == fmi) return true;
  }
  return false;
}

// Compacts the table in place, keeping record order and so the sort, and removes only this
// source's active faults that the DM1 no longer lists; each one is reported before it is
// overwritten. A DM1 whose only entry has SPN 0 stores nothing in AddJ1939Fault, so every active
// fault of that ECU is dropped here.
void DropFaultsNoLongerActive(DiagnosticStore& store, GridSink& grids, EventSink* events, std::uint8_t source,
                              std::span<const std::uint8_t> data) {
  auto& table = store.j1939Faults;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < table.count; ++i) {
    const J1939FaultRecord& r = table.records[i];
    const bool dropped = r.kind == FaultKind::Active && r.source == source && !ListedIn(data, r.spn, r.fmi);
    if (dropped) {
      if (events != nullptr) events->J1939Fault(r, FaultChange::NoLongerActive);
      continue;
    }
    if (kept != i) table.records[kept] = table.records[i];
    ++kept;
  }
  if (kept == table.count) return;
  // Clears the vacated tail records, blanks the grid rows from kept + 1 through the old count, and
  // resets fullReported now that room has been freed.
  for (std::size_t i = kept; i < table.count; ++i) table.records[i] = J1939FaultRecord{};
  BlankRecordRows(grids, Grid::J1939Faults, static_cast<int>(kept) + 1, table.count);
  table.count = static_cast<std::uint16_t>(kept);
  table.fullReported = false;
  // The lamps follow the faults that are still stored.
  store.stopLampFlag = store.warningLampFlag = store.milLampFlag = 0;
  // Recomputed over every stored record, of any source and both kinds, so a lamp stays on while
  // any stored record has that lamp's field equal to 1.
  for (const J1939FaultRecord& r : table.view()) {
    if (r.lamps.redStop == 1) store.stopLampFlag = 1;
    if (r.lamps.amberWarning == 1) store.warningLampFlag = 1;
    if (r.lamps.mil == 1) store.milLampFlag = 1;
  }
}

void DecodeFaults(DiagnosticStore& store, const EngineOutputs& out, FaultKind kind, std::uint8_t source,
                  std::span<const std::uint8_t> data) {
  // Bytes 0 and 1 hold two-bit lamp fields, so shorter messages are ignored; the same LampStatus
  // is stored with every fault of the message.
  if (data.size() < 2) return;
  const auto field = [](std::uint8_t byte, int shift) {
    return static_cast<std::uint8_t>((byte >> shift) & 0x03);
  };
  LampStatus lamps;
  lamps.mil = field(data[0], 6);
  lamps.redStop = field(data[0], 4);
  lamps.amberWarning = field(data[0], 2);
  lamps.protect = field(data[0], 0);
  lamps.flashMil = field(data[1], 6);
  lamps.flashRedStop = field(data[1], 4);
  lamps.flashAmberWarning = field(data[1], 2);
  lamps.flashProtect = field(data[1], 0);
  // Same entry layout as ListedIn, plus the conversion method (bit 7 of the fourth byte) and the
  // occurrence count (its low seven bits, 0–127).
  for (std::size_t i = 2; i + 4 <= data.size(); i += 4) {
    const std::uint32_t spn = data[i] + 256u * data[i + 1] + 65536u * (data[i + 2] >> 5);
    const std::uint32_t fmi = data[i + 2] & 31u;
    const std::uint32_t method = data[i + 3] >> 7;
    const std::uint32_t count = data[i + 3] & 127u;
    AddJ1939Fault(store, out.display, kind, source, lamps, spn, fmi, method, count, out.events);
  }
  // Runs after the adds, so the faults listed in this DM1 are in the table when the lamps are
  // recomputed and are never dropped by it.
  if (kind == FaultKind::Active) DropFaultsNoLongerActive(store, out.grids, out.events, source, data);
}

}  // namespace

// Without the echo byte the PGN is read little-endian from bytes 4–6, the source from byte 8 and
// the data from byte 10; with the echo byte each of these is one byte later. Messages shorter than
// the header are ignored.
void ProcessJ1939(DiagnosticStore& store, const EngineOutputs& out, std::span<const std::uint8_t> message,
                  bool echoPresent) {
  const std::size_t pgnOffset = echoPresent ? 5 : 4;
  const std::size_t headerLength = pgnOffset + 6;
  if (message.size() < headerLength) return;
  const std::uint32_t pgn = rp1210::ReadU24LE(&message[pgnOffset]);
  const std::uint8_t source = message[pgnOffset + 4];
  const std::span<const std::uint8_t> data = message.subspan(headerLength);

  // Runs for every PGN, so an ECU enters the ECU table on its first message of any kind.
  RegisterJ1939Source(store, out.display, source, pgn, data, out.events);
  const detail::ValueOrigin origin{out.grids, store.j1939Values, source, out.nowSeconds};

  // Cases that return skip the value writer below; AIR1 and LFE break, so their values are also
  // written after being printed.
  switch (pgn) {
    case kPgnAck:
      ProcessAck(out, source, data);
      return;
    case kPgnRequest:
      if (data.size() >= 3) {
        ConsolePrint(out.console, "J1939 REQUEST (PGN 59904) from [%d] for PGN [0x%0x]  \n", source,
                     rp1210::ReadU24LE(&data[0]));
      }
      return;
    case kPgnProprietaryA:
      ConsolePrint(out.console, "J1939 PROPRIETARY A (PGN 61184) Destination Specific from [%d]  \n", source);
      return;
    case kPgnDm1:
      AppendFormatted(out.display, Display::Status,
                      "Received J1939 Active Fault Code (DM1) - PGN 65226 From ECU (%d)", source);
      DecodeFaults(store, out, FaultKind::Active, source, data);
      return;
    case kPgnDm2:
      AppendFormatted(out.display, Display::Status,
                      "Received J1939 Inactive Fault Code (DM2) - PGN 65227 From ECU (%d)", source);
      DecodeFaults(store, out, FaultKind::Inactive, source, data);
      return;
    case kPgnTransmissionRanges:
      detail::WriteJ1939Ranges(origin, data);
      return;
    case kPgnAir1:
      PrintAir1(out.console, source, data);
      break;
    case kPgnLfe:
      PrintLfe(out.console, source, data);
      break;
    default:
      if (pgn >= 65280 && pgn <= 65535) {
        ConsolePrint(out.console, "J1939 PROPRIETARY B (PGN 0x%0X) Globally Addressed from [%d]  \n", pgn,
                     source);
        return;
      }
      break;
  }
  detail::WriteJ1939Values(origin, pgn, data);
}

void AddJ1939Fault(DiagnosticStore& store, DisplaySink& display, FaultKind kind, std::uint8_t source,
                   const LampStatus& lamps, std::uint32_t spn, std::uint32_t fmi,
                   std::uint32_t conversionMethod, std::uint32_t occurrenceCount, EventSink* events) {
  // SPN 0 means no fault of this kind on the ECU: a status line is shown and nothing is stored.
  if (spn == 0) {
    if (kind == FaultKind::Active) {
      AppendFormatted(display, Display::Status,
                      "Received J1939 Fault SPN of ZERO.  NO ACTIVE fault exist on ECU (%d).", source);
    } else {
      AppendFormatted(display, Display::Status,
                      "Received J1939 Fault SPN of ZERO.  NO INACTIVE faults exist on ECU (%d).", source);
    }
    return;
  }
  const FaultKey key = KeyOf(kind, source, spn, fmi);
  // A fault already stored under the same kind, source, SPN and FMI takes only the new occurrence
  // count; its lamps and conversion method stay as first stored.
  if (J1939FaultRecord* existing = detail::FindSorted(store.j1939Faults, key, KeyOfRecord)) {
    existing->occurrenceCount = occurrenceCount;
    return;
  }
  J1939FaultRecord* record = detail::InsertSorted(store.j1939Faults, key, KeyOfRecord);
  // A null record means the table is full; the fault is reported and dropped.
  if (record == nullptr) {
    detail::ReportTableFull(display, store.j1939Faults, detail::TableName::J1939Faults);
    return;
  }
  record->kind = kind;
  record->source = source;
  record->lamps = lamps;
  record->spn = spn;
  record->fmi = fmi;
  record->conversionMethod = conversionMethod;
  record->occurrenceCount = occurrenceCount;
  record->sourceName.Assign(LookupSourceName(source));
  record->spnText.Assign(LookupSpnText(spn));
  record->fmiText.Assign(LookupJ1939FmiText(fmi));
  // Lamp flags are only set here; DropFaultsNoLongerActive is where they are cleared. Only a newly
  // stored active fault raises an event, so a repeated DM1 raises none.
  if (lamps.redStop == 1) store.stopLampFlag = 1;
  if (lamps.amberWarning == 1) store.warningLampFlag = 1;
  if (lamps.mil == 1) store.milLampFlag = 1;
  if (events != nullptr && kind == FaultKind::Active) events->J1939Fault(*record, FaultChange::Active);
}

void RegisterJ1939Source(DiagnosticStore& store, DisplaySink& display, std::uint8_t source, std::uint32_t pgn,
                         std::span<const std::uint8_t> data, EventSink* events) {
  const std::uint32_t address = source;
  // When the table is full, the sender's identification in this message is not stored either.
  J1939EcuRecord* ecu = detail::FindSorted(store.j1939Ecus, address, AddressOf);
  if (ecu == nullptr) {
    ecu = detail::InsertSorted(store.j1939Ecus, address, AddressOf);
    if (ecu == nullptr) {
      detail::ReportTableFull(display, store.j1939Ecus, detail::TableName::J1939Ecus);
      return;
    }
    ecu->sourceAddress = address;
    ecu->sourceName.Assign(LookupSourceName(address));
    if (events != nullptr) events->EcuFirstSeen(SourceBus::J1939, source);
  }
  switch (pgn) {
    case kPgnVin:
      AppendFormatted(display, Display::Status,
                      "Received J1939 Vehicle Identification Number (VIN) - PGN 65260 From ECU (%d).",
                      source);
      StoreVin(ecu->vin, data);
      if (events != nullptr) events->Identification(SourceBus::J1939, source, "VIN", ecu->vin.view());
      break;
    case kPgnComponentId:
      AppendFormatted(display, Display::Status,
                      "Received J1939 Component Information (CI) - PGN 65259 From ECU (%d).", source);
      // Component and ECU information arrive as star-separated text; the event gets the whole raw
      // text, not the split fields.
      SplitStarFields<kIdentFieldSize>(data, {&ecu->make, &ecu->model, &ecu->serialNumber, &ecu->unitNumber});
      if (events != nullptr) events->Identification(SourceBus::J1939, source, "component", AsText(data));
      break;
    case kPgnEcuInfo:
      AppendFormatted(display, Display::Status,
                      "Received J1939 ECU Information (ECU) - PGN 64965 From ECU (%d)", source);
      SplitStarFields<kIdentFieldSize>(
          data, {&ecu->ecuPartNumber, &ecu->ecuSerialNumber, &ecu->ecuLocation, &ecu->ecuType});
      if (events != nullptr) events->Identification(SourceBus::J1939, source, "ECU", AsText(data));
      break;
    case kPgnSoftwareId:
      AppendFormatted(display, Display::Status,
                      "Received J1939 Software Identification - PGN 65242 From ECU (%d)", source);
      // Skips the first byte; an empty payload clears the field.
      ecu->softwareId.Assign(data.empty() ? std::string_view() : AsText(data.subspan(1)));
      if (events != nullptr)
        events->Identification(SourceBus::J1939, source, "software", ecu->softwareId.view());
      break;
    default:
      break;
  }
}

// Rebuilds the list in ECU table order, skipping duplicate addresses and stopping adding at the
// list's capacity; returns the number of entries.
std::uint32_t ListJ1939Sources(DiagnosticStore& store) {
  SourceList& list = store.j1939Sources;
  list.Clear();
  for (const J1939EcuRecord& ecu : store.j1939Ecus.view()) {
    const auto address = static_cast<std::uint8_t>(ecu.sourceAddress);
    bool present = false;
    for (std::uint8_t known : list.view()) present = present || known == address;
    if (!present && list.count < list.entries.size()) list.entries[list.count++] = address;
  }
  return list.count;
}

}  // namespace diag
