#pragma once
// Vehicle values into the totals and live-data grids: one constant table row per value, so
// decoding is a scan of a short table and one multiply-add.
#include <cstdint>
#include <span>

#include "diag/sinks.h"

namespace diag::detail {

// J1939: the metric value to column 1, the English value to column 4, through the
// range-checked formatter (except the voltages of 65271).
void WriteJ1939Values(GridSink& grids, std::uint32_t pgn, std::span<const std::uint8_t> data);

// J1587 page-1 PIDs: the native value to column 5, the converted value to column 2, "%7.2f"
// without range check. `data` is the parameter's data, a count byte first for PIDs 192-253.
void WriteJ1587Values(GridSink& grids, unsigned pid, std::span<const std::uint8_t> data);

}  // namespace diag::detail
