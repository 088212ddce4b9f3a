#pragma once
// Changes worth a technician's eye, told by the message processors as they happen when their
// outputs carry an EventSink: an ECU heard for the first time, a fault entering or leaving the
// active list, an identification received. Nothing is told without a sink, and telling costs the
// processors nothing else.
#include <string_view>

#include "diag/store.h"
#include "diag/value_sources.h"

namespace diag {

enum class FaultChange {
  Active,          // a new active record: the ECU lists the code as active
  NoLongerActive,  // the active record went: the ECU's DM1 no longer lists the code, or its PID 194
                   // calls it inactive
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  // A record for a source address (MID) that had none was added to the ECU table.
  virtual void EcuFirstSeen(SourceBus bus, int address) = 0;
  virtual void J1939Fault(const J1939FaultRecord& fault, FaultChange change) = 0;
  virtual void J1587Fault(const J1587FaultRecord& fault, FaultChange change) = 0;
  // An identification answer was stored: `what` is "VIN", "component", "ECU", "software" or
  // "unit number", `text` the field as stored (pieces joined by "*"). Told at every answer.
  virtual void Identification(SourceBus bus, int address, std::string_view what, std::string_view text) = 0;
};

}  // namespace diag
