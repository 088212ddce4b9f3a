#pragma once
// The J1587 parameters that carry the vehicle's live and total values, encoded as parameter units
// (PID, then one data byte for PIDs below 128, two for 128-191, a count byte and data above).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "truck/vehicle_model.h"

namespace vadapter {

std::span<const std::uint8_t> J1587ValuePids();
std::uint32_t DefaultJ1587PeriodMs(std::uint8_t pid);
// PID and data of `pid` at `timeS`, or nothing when it is not a value PID.
std::optional<std::vector<std::uint8_t>> EncodeJ1587Value(std::uint8_t pid, const VehicleModel& model,
                                                          double timeS);

}  // namespace vadapter
