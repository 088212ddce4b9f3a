#pragma once
// One simulated bus per device, shared by every client connected to that device.
//
// Messages the device produces, and messages a client sends, go to every client of that protocol
// whose filters pass. On the real clock a producer thread sleeps until the device's next message
// is due (never more often than once a millisecond); on the manual clock nothing runs by itself
// and Advance() produces on the caller's thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bus_device.h"
#include "client.h"
#include "platform/platform.h"

namespace vadapter {

struct BusClock {
  bool manual = false;
  double speed = 1.0;  // simulated seconds per real second (real clock only)
};

struct BusActivity {
  int j1939Clients = 0;
  int j1708Clients = 0;
  bool j1939Traffic = false;
  bool j1708Traffic = false;
};

class Bus {
 public:
  Bus(std::unique_ptr<BusDevice> device, BusClock clock);
  ~Bus();  // stops the producer thread; no hook runs after it returns
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  void Attach(const std::shared_ptr<Client>& client);
  // Removes the client and releases the J1939 address it protected. Returns the clients left.
  std::size_t Detach(const Client& client);

  // A client's message goes on the bus; the device may answer at once.
  void Send(Client& sender, BusMessage message);
  // RP1210 Protect_J1939_Address: fails when a vehicle node or another client holds it.
  bool ClaimAddress(short clientId, std::uint8_t address);
  // Whether the client holds `address` (claimed with Protect_J1939_Address): real drivers send
  // J1939 messages only from the address their client claimed.
  bool HoldsClaim(short clientId, std::uint8_t address) const;
  // A client of `protocol` opened its filters: a device that waits for its listeners may start.
  void FiltersOpened(Protocol protocol);
  // Manual clock only: moves time on and produces what falls due. False on the real clock.
  bool Advance(std::uint64_t microseconds);

  BusActivity Activity() const;
  // The device's input lines it does not play (see BusDevice::SkippedInput).
  buslogs::SkippedLines SkippedInput() const;

 private:
  std::uint64_t NowUsLocked() const;
  // Produces and delivers what is due; true when more than `maxBatches` batches were due and
  // some are left.
  bool ProduceUntilLocked(std::uint64_t nowUs, std::size_t maxBatches = static_cast<std::size_t>(-1));
  void DeliverLocked(std::span<const BusMessage> messages, const Client* sender, bool produced);
  void Run();

  const std::unique_ptr<BusDevice> device_;
  const BusClock clock_;
  const std::chrono::steady_clock::time_point start_;

  mutable std::mutex mu_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::uint64_t manualNowUs_ = 0;
  std::vector<std::shared_ptr<Client>> clients_;
  std::map<short, std::uint8_t> claims_;  // client id -> protected address
  bool j1939Traffic_ = false;
  bool j1708Traffic_ = false;
  std::vector<BusMessage> batch_;
  // While the producer runs, the driver's library stays loaded (see platform::LibraryHold).
  std::unique_ptr<platform::LibraryHold> hold_;
  std::thread producer_;
};

}  // namespace vadapter
