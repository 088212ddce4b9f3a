#pragma once
// Vehicle values into the totals and live-data grids: one constant table row per value, so
// decoding is a scan of a short table and one multiply-add.
#include <cstdint>
#include <span>

#include "diag/sinks.h"
#include "diag/value_sources.h"

namespace diag::detail {

// Where a value comes from: the grids to write, the cell holders of the value's bus, the
// sending ECU and when its message was read.
struct ValueOrigin {
  GridSink& grids;
  ValueSources& sources;
  std::uint8_t sender;  // J1939 source address or J1587 MID
  std::int64_t nowSeconds;
};

// J1939: the metric value to column 1, the English value to column 4. A raw field in the SAE
// "not valid" range (1 byte 0xFB..0xFF, 2 bytes 0xFB00..0xFFFF, 4 bytes 0xFB000000..0xFFFFFFFF:
// error indicator or not available) shows "N/A_h" in both columns, whatever the conversion.
void WriteJ1939Values(const ValueOrigin& origin, std::uint32_t pgn, std::span<const std::uint8_t> data);
// PGN 61445's two-character transmission ranges (live rows 11 and 12).
void WriteJ1939Ranges(const ValueOrigin& origin, std::span<const std::uint8_t> data);

// J1587 page-1 PIDs: the native value to column 5, the converted value to column 2, "%7.2f"
// without range check. `data` is the parameter's data, a count byte first for PIDs 192-253.
void WriteJ1587Values(const ValueOrigin& origin, unsigned pid, std::span<const std::uint8_t> data);

// The SAE upper limit of a valid raw field of `bytes` bytes (0xFA, 0xFAFF, 0xFAFFFFFF).
std::uint32_t ValidRawLimit(std::size_t bytes);

}  // namespace diag::detail
