#pragma once
// The scripted truck on a bus: periodic broadcasts of the vehicle's values and DM1s, answers to
// J1939 requests and J1587 PID 0 requests, and the clear commands (DM3, PID 195).
#include <functional>
#include <optional>
#include <queue>
#include <vector>

#include "bus_device.h"
#include "truck/scenario.h"

namespace vadapter {

class TruckDevice final : public BusDevice {
 public:
  explicit TruckDevice(Scenario scenario);

  void ProduceUntil(std::uint64_t nowUs, std::vector<BusMessage>& out, std::size_t maxCount) override;
  std::uint64_t NextDueUs() const override;
  void OnClientMessage(const BusMessage& message, std::uint64_t nowUs, std::vector<BusMessage>& out) override;
  bool HoldsAddress(std::uint8_t address) const override;

 private:
  enum class ItemKind { J1939Value, Dm1, J1587Group, Pid194 };
  struct Item {
    ItemKind kind;
    std::size_t ecu;
    std::uint64_t periodUs;
    std::uint32_t pgn = 0;
    std::vector<std::uint8_t> pids;
  };
  struct Due {
    std::uint64_t timeUs;
    std::size_t item;
    bool operator>(const Due& o) const { return timeUs != o.timeUs ? timeUs > o.timeUs : item > o.item; }
  };

  void Schedule();
  void Emit(const Item& item, std::uint64_t timeUs, std::vector<BusMessage>& out) const;
  void OnJ1939(const BusMessage& message, std::uint64_t nowUs, std::vector<BusMessage>& out);
  void OnJ1708(const BusMessage& message, std::uint64_t nowUs, std::vector<BusMessage>& out);
  std::optional<std::vector<std::uint8_t>> J1939Answer(const J1939Ecu& ecu, std::uint32_t pgn,
                                                       double timeS) const;
  // The data of a value PGN as this ECU sends it (every byte FF for its not_available PGNs).
  std::vector<std::uint8_t> ValueData(const J1939Ecu& ecu, std::uint32_t pgn, double timeS) const;
  // The ECU's active and previously active faults at a simulated time (until= moves a fault).
  static std::vector<J1939Fault> ActiveAt(const J1939Ecu& ecu, double timeS);
  static std::vector<J1939Fault> PreviousAt(const J1939Ecu& ecu, double timeS);
  std::optional<std::vector<std::uint8_t>> J1587Answer(const J1587Ecu& ecu, std::uint8_t pid,
                                                       double timeS) const;
  void ClearJ1587(J1587Ecu& ecu, std::uint8_t id, std::uint8_t codeCharacter);

  Scenario scenario_;
  VehicleModel model_;
  std::vector<Item> items_;
  std::priority_queue<Due, std::vector<Due>, std::greater<>> due_;
};

// The data bytes of a DM1/DM2 (lamps, flash, then one 4-byte DTC per fault, or a zero DTC).
std::vector<std::uint8_t> EncodeDiagnosticMessage(const std::vector<J1939Fault>& faults);
// The PID 194 parameter unit (PID, count, codes) of a J1587 ECU's active and inactive codes.
std::vector<std::uint8_t> EncodePid194(const J1587Ecu& ecu);

}  // namespace vadapter
