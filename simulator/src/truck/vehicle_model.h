#pragma once
// The live and total values of the simulated vehicle, as pure functions of simulated time: every
// live value swings slowly around its base (a sine of its own period), and every total grows from
// its start by the integral of the live value that feeds it, so values never jump and a test can
// compute what a given moment shows.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vadapter {

enum class Signal : std::size_t {
  EngineSpeed,         // rpm
  WheelSpeed,          // km/h
  CoolantTemp,         // degrees C
  OilPressure,         // kPa
  AirPressure,         // kPa, pneumatic supply
  TransOilTemp,        // degrees C
  TransOilPressure,    // kPa
  FuelLevel,           // %
  FuelLevel2,          // %
  FuelRate,            // L/h
  FuelEconomy,         // km/L, instantaneous
  AverageFuelEconomy,  // km/L
  Throttle,            // %
  AlternatorVoltage,   // V
  BatteryVoltage,      // V
  KeySwitchVoltage,    // V
  Count
};

enum class Total : std::size_t {
  VehicleHours,  // h
  EngineHours,   // h
  IdleHours,     // h
  IdleFuel,      // L
  Distance,      // km
  TripDistance,  // km
  FuelUsed,      // L
  TripFuel,      // L
  Count
};

struct SignalShape {
  double base = 0;
  double swing = 0;
  double periodS = 60;
};

struct VehicleSettings {
  std::array<SignalShape, static_cast<std::size_t>(Signal::Count)> signals{};
  std::array<double, static_cast<std::size_t>(Total::Count)> totals{};  // values at time 0
  double idleShare = 0.2;                                               // share of engine time spent idling
  std::string requestedRange = "D ";
  std::string currentRange = "D ";

  static VehicleSettings Defaults();
};

// The scenario key of each value, and the reverse look-up.
std::string_view SignalKey(Signal s);
std::string_view TotalKey(Total t);
std::optional<Signal> FindSignal(std::string_view key);
std::optional<Total> FindTotal(std::string_view key);

class VehicleModel {
 public:
  explicit VehicleModel(const VehicleSettings& settings) : settings_(settings) {}

  double Value(Signal s, double timeS) const;
  double TotalAt(Total t, double timeS) const;
  const std::string& RequestedRange() const { return settings_.requestedRange; }
  const std::string& CurrentRange() const { return settings_.currentRange; }

 private:
  double Integral(Signal s, double timeS) const;  // of the value from 0 to timeS, per second
  VehicleSettings settings_;
};

}  // namespace vadapter
