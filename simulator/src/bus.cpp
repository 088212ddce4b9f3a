/*
 * Runs one device's traffic, serialising every device hook and every delivery under `mu_`. On the
 * real clock a producer thread started by the constructor repeatedly produces what is due and then
 * sleeps until the device's next message. On the manual clock only Advance() produces, on its
 * caller's thread. Send, FiltersOpened and Attach first catch production up to the present, so a
 * client's actions follow everything that was due before them.
 */
#include "bus.h"

#include <algorithm>

#include "platform/thread_name.h"

namespace vadapter {

namespace {
// At most kBatch messages per device call and kBatchesPerWake batches per slice, 65536 messages,
// before Run lets go of the lock.
constexpr std::size_t kBatch = 4096;
constexpr std::size_t kBatchesPerWake = 16;
constexpr auto kMinSleep = std::chrono::milliseconds(1);
constexpr auto kMaxSleep = std::chrono::seconds(1);
}  // namespace

Bus::Bus(std::unique_ptr<BusDevice> device, BusClock clock)
    : device_(std::move(device)), clock_(clock), start_(std::chrono::steady_clock::now()) {
  // Reserving once keeps the reused batch vector from reallocating while it is filled up to
  // kBatch.
  batch_.reserve(kBatch);
  if (!clock_.manual) {
    // The address of a constant inside this library serves as the LibraryHold's argument. The hold
    // is taken before the thread starts and released only after it has been joined.
    hold_ = std::make_unique<platform::LibraryHold>(static_cast<const void*>(&kBatch));
    producer_ = std::thread([this] { Run(); });
  }
}

Bus::~Bus() {
  {
    // `stop_` is set under the lock so Run's wait predicate cannot miss it. On the manual clock
    // there is no thread and the join is skipped.
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  if (producer_.joinable()) producer_.join();
  hold_.reset();
}

std::uint64_t Bus::NowUsLocked() const {
  if (clock_.manual) return manualNowUs_;
  const auto real =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_);
  // Real elapsed time is scaled by `speed`; for example, 2 s at speed 10 reads as 20,000,000
  // simulated microseconds.
  return static_cast<std::uint64_t>(static_cast<double>(real.count()) * clock_.speed);
}

void Bus::Attach(const std::shared_ptr<Client>& client) {
  std::lock_guard lock(mu_);
  // Whatever was due before the client arrived is not its traffic; what is due now is.
  if (const std::uint64_t now = NowUsLocked(); now > 0) ProduceUntilLocked(now - 1);
  clients_.push_back(client);
}

std::size_t Bus::Detach(const Client& client) {
  std::lock_guard lock(mu_);
  // Clients are matched by identity, and the client's protected address is freed along with it.
  std::erase_if(clients_, [&](const std::shared_ptr<Client>& c) { return c.get() == &client; });
  claims_.erase(client.id());
  return clients_.size();
}

void Bus::DeliverLocked(std::span<const BusMessage> messages, const Client* sender, bool produced) {
  if (messages.empty()) return;
  for (const BusMessage& m : messages) {
    (m.protocol == Protocol::J1939 ? j1939Traffic_ : j1708Traffic_) = true;
  }
  for (const auto& client : clients_) client->Offer(messages, client.get() == sender, produced);
}

// Production continues while batches come back full. With exactly kBatch messages due, the
// following call returns an empty batch and the result is false. The default maxBatches means
// there is no limit.
bool Bus::ProduceUntilLocked(std::uint64_t nowUs, std::size_t maxBatches) {
  for (std::size_t n = 0; n < maxBatches; ++n) {
    batch_.clear();
    device_->ProduceUntil(nowUs, batch_, kBatch);
    DeliverLocked(batch_, nullptr, true);
    if (batch_.size() < kBatch) return false;
  }
  return true;
}

void Bus::Send(Client& sender, BusMessage message) {
  std::lock_guard lock(mu_);
  const std::uint64_t now = NowUsLocked();
  // Catching up first puts everything due before `now` ahead of the client's message.
  ProduceUntilLocked(now);
  message.timeUs = now;
  DeliverLocked(std::span(&message, 1), &sender, false);
  // `batch_` still holds the last produced batch and must be emptied before the device's answers
  // are collected in it.
  batch_.clear();
  device_->OnClientMessage(message, now, batch_);
  DeliverLocked(batch_, nullptr, true);
}

bool Bus::ClaimAddress(short clientId, std::uint8_t address) {
  std::lock_guard lock(mu_);
  // Addresses 254 and 255 are refused. A client may claim its own address again or replace its
  // claim with a new one.
  if (address >= 254 || device_->HoldsAddress(address)) return false;
  for (const auto& [id, held] : claims_) {
    if (id != clientId && held == address) return false;
  }
  claims_[clientId] = address;
  return true;
}

bool Bus::HoldsClaim(short clientId, std::uint8_t address) const {
  std::lock_guard lock(mu_);
  const auto it = claims_.find(clientId);
  return it != claims_.end() && it->second == address;
}

void Bus::FiltersOpened(Protocol protocol) {
  {
    std::lock_guard lock(mu_);
    const std::uint64_t now = NowUsLocked();
    ProduceUntilLocked(now);
    device_->Listening(protocol, now);
  }
  // The device's next message may now be due sooner than the producer planned.
  wake_.notify_all();
}

bool Bus::Advance(std::uint64_t microseconds) {
  if (!clock_.manual) return false;
  // Everything that falls due is produced before returning, however long the step.
  std::lock_guard lock(mu_);
  manualNowUs_ += microseconds;
  ProduceUntilLocked(manualNowUs_);
  return true;
}

BusActivity Bus::Activity() const {
  std::lock_guard lock(mu_);
  BusActivity a;
  for (const auto& c : clients_) ++(c->protocol() == Protocol::J1939 ? a.j1939Clients : a.j1708Clients);
  a.j1939Traffic = j1939Traffic_;
  a.j1708Traffic = j1708Traffic_;
  return a;
}

buslogs::SkippedLines Bus::SkippedInput() const {
  std::lock_guard lock(mu_);
  return device_->SkippedInput();
}

void Bus::Run() {
  platform::NameCurrentThread("vadapter-bus");
  std::unique_lock lock(mu_);
  while (!stop_) {
    const std::uint64_t now = NowUsLocked();
    // A producer far behind (a high speed= or rate) works in slices, letting clients in between.
    if (ProduceUntilLocked(now, kBatchesPerWake)) {
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
      continue;
    }
    const std::uint64_t next = device_->NextDueUs();
    auto sleep = std::chrono::duration_cast<std::chrono::steady_clock::duration>(kMaxSleep);
    if (next != kNever) {
      // The simulated wait is turned into real time; for example, 5000 us ahead at speed 2 means
      // 2.5 ms. A message already due gives 0, which the clamp raises to 1 ms, and kNever sleeps 1
      // s.
      const double realUs = static_cast<double>(next > now ? next - now : 0) / clock_.speed;
      sleep = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double, std::micro>(realUs));
    }
    sleep = std::clamp(sleep, std::chrono::duration_cast<std::chrono::steady_clock::duration>(kMinSleep),
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(kMaxSleep));
    // The predicate ends the wait on stop. A notify from FiltersOpened, or a spurious wake, just
    // runs the loop again with a fresh `now`.
    wake_.wait_for(lock, sleep, [&] { return stop_; });
  }
}

}  // namespace vadapter
