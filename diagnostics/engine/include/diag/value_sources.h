#pragma once
// Which ECU a vehicle value cell follows when several ECUs send the same parameter.
//
// Trucks often have two or more ECUs broadcasting the same PGN (the engine and the instrument
// cluster both send vehicle speed; the transmission sends fuel level as "not available"). The
// rule a technician expects is that the cell follows one ECU and never flickers between a number
// and N/A:
//   - the first ECU to send a value holds its cell;
//   - while the holder keeps sending numbers (its last one at most kValueHoldSeconds old), values
//     from every other ECU, numbers or "not available", are not shown;
//   - when the holder says "not available", or has sent no number for kValueHoldSeconds, the next
//     ECU to send the value takes the cell over.
// The hold outlasts the 6-second request cycle, so totals that come only as answers to requests
// do not flicker either. J1939 and J1587 values have separate cells and separate holders.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "diag/sinks.h"
#include "diag/units.h"

namespace diag {

inline constexpr std::int64_t kValueHoldSeconds = 10;

struct ValueSource {
  int holder = -1;           // source address or MID whose values are shown; -1: none yet
  bool holderValid = false;  // the holder's last value was a number
  std::int64_t validAt = 0;  // when the holder last sent a number (seconds)
  std::bitset<256> senders;  // every ECU that sent this value
};

enum class SourceBus : std::uint8_t { J1939, J1587 };

class ValueSources {
 public:
  // Whether `source`'s value (a number when `valid`) received at `now` is shown. `changed` is set
  // when the holder or the set of senders changed, so the cell's note needs writing again.
  bool Accept(Grid grid, int row, std::uint8_t source, bool valid, std::int64_t now, bool& changed);
  // Null for a grid or row without value cells.
  const ValueSource* Find(Grid grid, int row) const;
  void Clear();

 private:
  ValueSource* Slot(Grid grid, int row);
  std::array<ValueSource, kTotalsGridRows + kLiveGridRows> slots_{};
};

// The note shown with a value cell: "From ECU 0 (Engine #1)", and when other ECUs send the same
// value "; also sent by ECU 3 (Transmission #1)"; J1587 says "MID" instead of "ECU".
std::string ValueSourceNote(SourceBus bus, const ValueSource& source);

}  // namespace diag
