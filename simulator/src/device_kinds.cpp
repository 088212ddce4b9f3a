/*
 * Keeps a fixed table of device kinds, each with its name, its allowed option keys and its
 * factory, and builds a device from DeviceParams text. CreateDevice parses the text with the table
 * as the kind test, refuses options the chosen kind does not list, copies the parsed clock out to
 * the caller and then calls the kind's factory.
 */
#include "device_kinds.h"

#include <algorithm>
#include <array>

namespace vadapter {

namespace {

constexpr std::array<std::string_view, 0> kNoOptions{};
constexpr std::array<std::string_view, 2> kReplayOptions{"loop", "iface"};

constexpr std::array<DeviceKind, 4> kKinds{{
    {"truck", kNoOptions, &CreateTruckDevice},
    {"silent", kNoOptions, &CreateSilentDevice},
    {"replay", kReplayOptions, &CreateReplayDevice},
    {"flood", kNoOptions, &CreateFloodDevice},
}};

}  // namespace

std::span<const DeviceKind> DeviceKinds() {
  return kKinds;
}

const DeviceKind* FindDeviceKind(std::string_view name) {
  for (const DeviceKind& kind : kKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

bool IsDeviceKind(std::string_view name) {
  return FindDeviceKind(name) != nullptr;
}

std::unique_ptr<BusDevice> CreateDevice(std::string_view deviceParams, const std::string& rp1210Dir,
                                        BusClock& clock, std::string& error) {
  DeviceSettings settings;
  if (!ParseDeviceParams(deviceParams, &IsDeviceKind, settings, error)) return nullptr;
  settings.rp1210Dir = rp1210Dir;
  // Never null here, because parsing succeeds only when exactly one key passed IsDeviceKind.
  const DeviceKind* kind = FindDeviceKind(settings.kind);
  for (const auto& [key, value] : settings.options) {
    // The parser has already removed speed and clock, so only kind-specific keys reach this check;
    // e.g. "loop" passes for replay but fails for truck.
    if (std::find(kind->options.begin(), kind->options.end(), key) == kind->options.end()) {
      error = "DeviceParams key \"" + key + "\" is unknown to a " + std::string(kind->name) + " device";
      return nullptr;
    }
  }
  // The clock is written out even when the factory then fails.
  clock = settings.clock;
  return kind->create(settings, error);
}

}  // namespace vadapter
