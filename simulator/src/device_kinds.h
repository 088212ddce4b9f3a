#pragma once
// The kinds of device the virtual adapter can be, registered by name in one table
// (device_kinds.cpp); each kind lives in its own file under kinds/.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "bus_device.h"
#include "device_params.h"

namespace vadapter {

// Builds the device, or returns null with a one-line reason in `error`. Options the kind does not
// know have been refused before it is called.
using DeviceFactory = std::unique_ptr<BusDevice> (*)(const DeviceSettings& settings, std::string& error);

struct DeviceKind {
  std::string_view name;                      // the DeviceParams key naming the kind
  std::span<const std::string_view> options;  // keys it takes beside speed= and clock=
  DeviceFactory create;
};

std::span<const DeviceKind> DeviceKinds();
const DeviceKind* FindDeviceKind(std::string_view name);
bool IsDeviceKind(std::string_view name);

// Parses DeviceParams and builds the device it describes.
std::unique_ptr<BusDevice> CreateDevice(std::string_view deviceParams, const std::string& rp1210Dir,
                                        BusClock& clock, std::string& error);

// The factories, one per file of kinds/.
std::unique_ptr<BusDevice> CreateTruckDevice(const DeviceSettings& settings, std::string& error);
std::unique_ptr<BusDevice> CreateSilentDevice(const DeviceSettings& settings, std::string& error);
std::unique_ptr<BusDevice> CreateReplayDevice(const DeviceSettings& settings, std::string& error);
std::unique_ptr<BusDevice> CreateFloodDevice(const DeviceSettings& settings, std::string& error);

}  // namespace vadapter
