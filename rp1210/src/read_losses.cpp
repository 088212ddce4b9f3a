/*
 * Tells which RP1210 return codes mean that received messages were lost. It also builds a loss
 * counter from the library's VirtualAdapter_GetStatistics export when one is present. The counter
 * yields dropped plus too-long messages for the client, or nothing when the statistics call fails.
 */
#include "rp1210/read_losses.h"

#include "virtual_adapter/virtual_adapter.h"

namespace rp1210 {

bool IsLossCode(int code) {
  return code == ERR_RX_QUEUE_FULL || code == ERR_RX_QUEUE_CORRUPT || code == ERR_MESSAGE_TOO_LONG;
}

LostCounter AdapterLostCounter(const Rp1210Api& api, short client) {
  const auto statistics =
      reinterpret_cast<fxVirtualAdapter_GetStatistics>(api.library.Symbol("VirtualAdapter_GetStatistics"));
  if (statistics == nullptr) return {};
  return [statistics, client]() -> std::optional<std::uint64_t> {
    VirtualAdapterStatistics stats{};
    if (statistics(client, &stats) != 0) return std::nullopt;
    return stats.dropped + stats.tooLong;
  };
}

}  // namespace rp1210
