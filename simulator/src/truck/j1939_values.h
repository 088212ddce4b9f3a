#pragma once
// The J1939 parameter groups that carry the vehicle's live and total values, with the byte
// layouts diagnostic tools decode.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "truck/vehicle_model.h"

namespace vadapter {

// Every value PGN the truck can broadcast or answer.
std::span<const std::uint32_t> J1939ValuePgns();
// The usual broadcast period of a value PGN, in milliseconds.
std::uint32_t DefaultJ1939PeriodMs(std::uint32_t pgn);
// The 8 data bytes of `pgn` at `timeS`, or nothing when it is not a value PGN.
std::optional<std::vector<std::uint8_t>> EncodeJ1939Value(std::uint32_t pgn, const VehicleModel& model,
                                                          double timeS);

}  // namespace vadapter
