#pragma once
// Where the message processors report: status lines to the status display, value cells to the
// vehicle data grids, and detail lines (ACK, REQUEST, PROPRIETARY, AIR1, LFE) to the console
// stream.
#include <cstdint>
#include <cstdio>

#include "diag/sinks.h"

namespace diag {

struct EngineOutputs {
  DisplaySink& display;
  GridSink& grids;
  std::FILE* console = nullptr;  // null: console lines are not produced at all
  // When the message was read (seconds of the workers' clock): decides which ECU a value cell
  // follows when several send the same value.
  std::int64_t nowSeconds = 0;
};

}  // namespace diag
