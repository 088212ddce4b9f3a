#pragma once
// J1939 message processing: one received RP1210 J1939 message (read layout: 4-byte time stamp,
// optional echo byte, PGN in 3 bytes least significant first, priority, source, destination,
// data) updates the store's J1939 side and the vehicle data grids.
//
// Every field is bounds-checked against the message length: a value, trouble code or text piece
// that does not lie wholly within the message is left out.
#include <cstdint>
#include <span>

#include "diag/events.h"
#include "diag/outputs.h"
#include "diag/store.h"

namespace diag {

// Offsets of the J1939 read layout with the echo byte absent.
inline constexpr int kJ1939HeaderLength = 10;

// Entry point for one received message. `echoPresent` says the read layout has the echo byte.
void ProcessJ1939(DiagnosticStore& store, const EngineOutputs& out, std::span<const std::uint8_t> message,
                  bool echoPresent = false);

// Stores one trouble code. SPN 0 only reports that the ECU has no faults of that kind. A code
// already stored (same kind, source, SPN and FMI) only takes the new occurrence count. A new
// active record is told to `events`.
void AddJ1939Fault(DiagnosticStore& store, DisplaySink& display, FaultKind kind, std::uint8_t source,
                   const LampStatus& lamps, std::uint32_t spn, std::uint32_t fmi,
                   std::uint32_t conversionMethod, std::uint32_t occurrenceCount,
                   EventSink* events = nullptr);

// Registers the sender in the ECU table and stores identification answers (PGNs 65260, 65259,
// 64965, 65242). `data` is the message's data bytes. A new ECU and every answer are told to
// `events`.
void RegisterJ1939Source(DiagnosticStore& store, DisplaySink& display, std::uint8_t source, std::uint32_t pgn,
                         std::span<const std::uint8_t> data, EventSink* events = nullptr);

// Rebuilds the distinct source list from the ECU table (table order) and returns its count.
std::uint32_t ListJ1939Sources(DiagnosticStore& store);

}  // namespace diag
