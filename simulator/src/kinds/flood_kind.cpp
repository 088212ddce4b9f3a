// flood=RATE: a load generator producing RATE J1939 messages per simulated second, evenly spaced.
// Each is PGN 65280 (proprietary B) from source address 128, 8 data bytes: a 32-bit sequence
// number (least significant byte first, counting from 0) and four 0xFF bytes, so a consumer can
// count what it lost.
#include "device_kinds.h"

namespace vadapter {

namespace {

constexpr std::uint32_t kFloodPgn = 65280;
constexpr std::uint8_t kFloodSource = 128;
constexpr unsigned long long kMaxRate = 1'000'000;

class FloodDevice final : public BusDevice {
 public:
  explicit FloodDevice(std::uint64_t rate) : rate_(rate) {}

  void ProduceUntil(std::uint64_t nowUs, std::vector<BusMessage>& out, std::size_t maxCount) override {
    for (std::size_t n = 0; n < maxCount; ++n) {
      const std::uint64_t due = TimeOf(sequence_);
      if (due > nowUs) return;
      const auto seq = static_cast<std::uint32_t>(sequence_);
      out.push_back(MakeJ1939(due, kFloodPgn, 6, kFloodSource, 0xFF,
                              {static_cast<std::uint8_t>(seq), static_cast<std::uint8_t>(seq >> 8),
                               static_cast<std::uint8_t>(seq >> 16), static_cast<std::uint8_t>(seq >> 24),
                               0xFF, 0xFF, 0xFF, 0xFF}));
      ++sequence_;
    }
  }
  std::uint64_t NextDueUs() const override { return TimeOf(sequence_); }
  bool HoldsAddress(std::uint8_t address) const override { return address == kFloodSource; }

 private:
  std::uint64_t TimeOf(std::uint64_t k) const { return k * 1'000'000 / rate_; }

  const std::uint64_t rate_;
  std::uint64_t sequence_ = 0;
};

}  // namespace

std::unique_ptr<BusDevice> CreateFloodDevice(const DeviceSettings& settings, std::string& error) {
  unsigned long long rate = 0;
  if (!ParseUnsigned(settings.value, kMaxRate, rate) || rate == 0) {
    error =
        "DeviceParams flood=\"" + settings.value + "\" is not a rate from 1 to 1000000 messages per second";
    return nullptr;
  }
  return std::make_unique<FloodDevice>(rate);
}

}  // namespace vadapter
