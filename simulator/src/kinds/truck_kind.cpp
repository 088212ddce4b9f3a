// truck=FILE: a scripted truck from a scenario file (truck/scenario.h).
#include "device_kinds.h"
#include "truck/truck_device.h"

namespace vadapter {

std::unique_ptr<BusDevice> CreateTruckDevice(const DeviceSettings& settings, std::string& error) {
  Scenario scenario;
  if (!LoadScenario(ResolveDeviceFile(settings.rp1210Dir, settings.value), settings.value, scenario, error))
    return nullptr;
  return std::make_unique<TruckDevice>(std::move(scenario));
}

}  // namespace vadapter
