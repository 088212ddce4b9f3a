#pragma once
// What a driver says about received messages it lost, for every program that reads a bus.
#include <cstdint>
#include <functional>
#include <optional>

#include "rp1210/api.h"

namespace rp1210 {

// Whether a (positive) RP1210_ReadMessage error code says that received messages were lost: the
// receive queue overflowed (ERR_RX_QUEUE_FULL) or was corrupted (ERR_RX_QUEUE_CORRUPT), or a
// message was too long for the read buffer (ERR_MESSAGE_TOO_LONG). The messages behind such a
// notice are still there to be read.
bool IsLossCode(int code);

// The adapter's count of messages it lost for one client since the client connected, or nothing
// when the driver cannot say just now.
using LostCounter = std::function<std::optional<std::uint64_t>()>;

// The counter for `client`, from the statistics call some drivers have beside the RP1210
// functions (the virtual adapter's VirtualAdapter_GetStatistics, looked up by name, so other
// drivers work without it); empty when the bound driver has no such call. It calls into the
// library: use it only while the library stays bound.
LostCounter AdapterLostCounter(const Rp1210Api& api, short client);

}  // namespace rp1210
