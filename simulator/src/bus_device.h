#pragma once
// What a device kind (truck, silent bus, replay, load generator) supplies to the bus it runs on.
// The Bus does the shared work (clients, time, thread, delivery); a device only answers these
// hooks, always called with the bus lock held, so a device needs no locking of its own.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "bus_message.h"
#include "buslogs/skipped_lines.h"

namespace vadapter {

inline constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

class BusDevice {
 public:
  virtual ~BusDevice() = default;

  // Appends, in time order, the messages due at or before `nowUs`, at most `maxCount` of them;
  // the bus calls again while the batch comes back full.
  virtual void ProduceUntil(std::uint64_t nowUs, std::vector<BusMessage>& out, std::size_t maxCount) = 0;
  // Simulated time of the next message the device will produce, or kNever.
  virtual std::uint64_t NextDueUs() const = 0;
  // A client sent `message` at `nowUs`; answers (requests, acknowledgements) go to `out`.
  virtual void OnClientMessage(const BusMessage& message, std::uint64_t nowUs, std::vector<BusMessage>& out) {
    (void)message;
    (void)nowUs;
    (void)out;
  }
  // A client of `protocol` has opened its filters at `nowUs` (its first moment of listening).
  virtual void Listening(Protocol protocol, std::uint64_t nowUs) {
    (void)protocol;
    (void)nowUs;
  }
  // The lines of the device's input files that it does not play (a replay's damaged lines and
  // frames of other kinds); none for devices without such files.
  virtual buslogs::SkippedLines SkippedInput() const { return {}; }
  // Whether a node of the simulated vehicle uses this J1939 source address.
  virtual bool HoldsAddress(std::uint8_t address) const {
    (void)address;
    return false;
  }
};

}  // namespace vadapter
