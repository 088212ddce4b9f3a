// silent=1: a bus with nobody else on it. Clients connect and claim addresses, and never receive
// anything but each other's traffic.
#include "device_kinds.h"

namespace vadapter {

namespace {

class SilentDevice final : public BusDevice {
 public:
  void ProduceUntil(std::uint64_t, std::vector<BusMessage>&, std::size_t) override {}
  std::uint64_t NextDueUs() const override { return kNever; }
};

}  // namespace

std::unique_ptr<BusDevice> CreateSilentDevice(const DeviceSettings& settings, std::string& error) {
  if (settings.value != "1") {
    error = "DeviceParams silent=\"" + settings.value + "\" must be silent=1";
    return nullptr;
  }
  return std::make_unique<SilentDevice>();
}

}  // namespace vadapter
