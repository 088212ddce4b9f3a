#pragma once
// J1587 message processing: one received RP1210 J1708 message (read layout: 4-byte time stamp,
// MID, then parameters) is split into parameters that update the store's J1587 side and the
// vehicle data grids.
//
// Parameter sizes: PID 0-127 one data byte, 128-191 two, 192-253 a count byte and that many
// bytes; 254 ends the walk; 255 introduces a page-2 parameter. A parameter whose data runs past
// the end of the message is cut at the end, and values that do not fit are left out.
#include <cstdint>
#include <span>

#include "diag/events.h"
#include "diag/outputs.h"
#include "diag/store.h"

namespace diag {

inline constexpr int kJ1587HeaderLength = 5;  // time stamp and MID

// One parameter of a message. `pid` is 0..255 for page 1 and 256..511 for page 2; `data` holds
// the parameter's data bytes (for PIDs with a count byte: the count byte first).
struct J1587Parameter {
  std::uint32_t timestamp = 0;
  std::uint8_t mid = 0;
  std::uint16_t pid = 0;
  std::span<const std::uint8_t> data;
};

void SplitJ1587(DiagnosticStore& store, const EngineOutputs& out, std::span<const std::uint8_t> message);

void ProcessJ1587Parameter(DiagnosticStore& store, const EngineOutputs& out, const J1587Parameter& parameter);

// Stores one PID 194 code. A code already stored (same kind, MID, number and FMI) takes the new
// occurrence count and its texts again. A new active record is told to `events`.
void AddJ1587Fault(DiagnosticStore& store, DisplaySink& display, std::uint8_t mid, FaultKind kind,
                   CodeType codeType, std::uint16_t number, std::uint8_t fmi, std::uint8_t occurrenceCount,
                   IdentifierType identifierType, EventSink* events = nullptr);

// Registers the MID in the ECU table and stores identification answers (PIDs 233, 234, 237, 243).
// A new ECU and every answer are told to `events`.
void RegisterJ1587Source(DiagnosticStore& store, DisplaySink& display, const J1587Parameter& parameter,
                         EventSink* events = nullptr);

// Rebuilds the distinct MID list from the ECU table (table order) and returns its count.
std::uint32_t ListJ1587Sources(DiagnosticStore& store);

}  // namespace diag
