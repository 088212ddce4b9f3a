#pragma once
// Where the message processors report: status lines to the status display, value cells to the
// vehicle data grids, and detail lines (ACK, REQUEST, PROPRIETARY, AIR1, LFE) to the console
// stream.
#include <cstdint>
#include <cstdio>

#include "diag/sinks.h"

namespace diag {

class EventSink;

struct EngineOutputs {
  DisplaySink& display;
  GridSink& grids;
  std::FILE* console = nullptr;  // null: console lines are not produced at all
  // The time of the message, in seconds of the bus's own time (its RP1210 time stamps, or a
  // replayed log's): decides which ECU a value cell follows when several send the same value.
  std::int64_t nowSeconds = 0;
  // Told the changes worth a technician's eye (diag/events.h); null: nobody listens.
  EventSink* events = nullptr;
};

}  // namespace diag
