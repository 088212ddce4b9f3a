/*
 * Maps scenario keys to signals and totals, supplies the default vehicle, and evaluates the model.
 * A signal is its base plus a sine set by its swing, period and phase. An hours total grows with
 * simulated time, and a distance or fuel total is its start plus the closed-form integral of the
 * signal that feeds it, so any moment can be computed directly without stepping through earlier
 * times.
 */
#include "truck/vehicle_model.h"

#include <cmath>
#include <numbers>

namespace vadapter {

namespace {

// Keys are listed in Signal's enum order; SignalKey and FindSignal rely on each index matching its
// signal.
constexpr std::array<std::string_view, static_cast<std::size_t>(Signal::Count)> kSignalKeys{
    "engine_speed", "wheel_speed",        "coolant_temp",       "oil_pressure",
    "air_pressure", "trans_oil_temp",     "trans_oil_pressure", "fuel_level",
    "fuel_level_2", "fuel_rate",          "fuel_economy",       "average_fuel_economy",
    "throttle",     "alternator_voltage", "battery_voltage",    "keyswitch_voltage"};

constexpr std::array<std::string_view, static_cast<std::size_t>(Total::Count)> kTotalKeys{
    "vehicle_hours", "engine_hours",  "idle_hours", "idle_fuel",
    "distance",      "trip_distance", "fuel_used",  "trip_fuel"};

constexpr double kIdleFuelRate = 2.6;  // L/h while idling

// Signals do not swing in step: each starts at its own phase.
double Phase(Signal s) {
  // 0.7 radians per enum index, e.g. CoolantTemp (index 2) starts at 1.4 rad.
  return 0.7 * static_cast<double>(s);
}

}  // namespace

VehicleSettings VehicleSettings::Defaults() {
  VehicleSettings v;
  auto set = [&](Signal s, double base, double swing, double period) {
    // The arguments fill base, swing and periodS in that order.
    v.signals[static_cast<std::size_t>(s)] = {base, swing, period};
  };
  set(Signal::EngineSpeed, 1450, 250, 60);
  set(Signal::WheelSpeed, 88, 8, 90);
  set(Signal::CoolantTemp, 87, 3, 300);
  set(Signal::OilPressure, 380, 25, 120);
  set(Signal::AirPressure, 830, 40, 45);
  set(Signal::TransOilTemp, 78, 4, 240);
  set(Signal::TransOilPressure, 1650, 80, 100);
  set(Signal::FuelLevel, 71, 1, 900);
  set(Signal::FuelLevel2, 66, 1, 900);
  set(Signal::FuelRate, 34, 8, 50);
  set(Signal::FuelEconomy, 2.9, 0.5, 35);
  set(Signal::AverageFuelEconomy, 2.65, 0.05, 600);
  set(Signal::Throttle, 38, 18, 20);
  set(Signal::AlternatorVoltage, 14.2, 0.15, 30);
  set(Signal::BatteryVoltage, 13.9, 0.1, 40);
  set(Signal::KeySwitchVoltage, 13.8, 0.1, 50);
  // Start values in Total's enum order.
  v.totals = {14210.35, 12876.4, 2311.85, 9123.5, 702345.125, 412.5, 262123.5, 148.5};
  return v;
}

std::string_view SignalKey(Signal s) {
  return kSignalKeys[static_cast<std::size_t>(s)];
}
std::string_view TotalKey(Total t) {
  return kTotalKeys[static_cast<std::size_t>(t)];
}

std::optional<Signal> FindSignal(std::string_view key) {
  for (std::size_t i = 0; i < kSignalKeys.size(); ++i) {
    if (kSignalKeys[i] == key) return static_cast<Signal>(i);
  }
  return std::nullopt;
}

std::optional<Total> FindTotal(std::string_view key) {
  for (std::size_t i = 0; i < kTotalKeys.size(); ++i) {
    if (kTotalKeys[i] == key) return static_cast<Total>(i);
  }
  return std::nullopt;
}

double VehicleModel::Value(Signal s, double timeS) const {
  const SignalShape& shape = settings_.signals[static_cast<std::size_t>(s)];
  // A zero swing or a non-positive period gives the constant base, which also keeps periodS from
  // being used as a zero divisor.
  if (shape.swing == 0 || shape.periodS <= 0) return shape.base;
  // E.g. EngineSpeed (phase 0) shows 1450 at 0 s and 1450 + 250 = 1700 at 15 s, a quarter of its
  // 60 s period.
  return shape.base + shape.swing * std::sin(2 * std::numbers::pi * timeS / shape.periodS + Phase(s));
}

double VehicleModel::Integral(Signal s, double timeS) const {
  const SignalShape& shape = settings_.signals[static_cast<std::size_t>(s)];
  double result = shape.base * timeS;
  if (shape.swing != 0 && shape.periodS > 0) {
    const double w = 2 * std::numbers::pi / shape.periodS;
    // The antiderivative of base + swing*sin(w*t + phase), taken from 0 to timeS; the result is in
    // value-seconds, so callers divide by 3600 to turn km/h into km or L/h into L.
    result += shape.swing / w * (std::cos(Phase(s)) - std::cos(w * timeS + Phase(s)));
  }
  return result;
}

double VehicleModel::TotalAt(Total t, double timeS) const {
  const double start = settings_.totals[static_cast<std::size_t>(t)];
  const double hours = timeS / 3600.0;
  switch (t) {
    case Total::VehicleHours:
    case Total::EngineHours:
      return start + hours;
    case Total::IdleHours:
      // E.g. with idleShare 0.2, one simulated hour adds 1 h to engine hours, 0.2 h to idle hours
      // and 0.2 * 2.6 = 0.52 L to idle fuel.
      return start + settings_.idleShare * hours;
    case Total::IdleFuel:
      return start + settings_.idleShare * hours * kIdleFuelRate;
    case Total::Distance:
    case Total::TripDistance:
      // Trip and lifetime totals grow by the same amount from different starts.
      return start + Integral(Signal::WheelSpeed, timeS) / 3600.0;
    case Total::FuelUsed:
    case Total::TripFuel:
      return start + Integral(Signal::FuelRate, timeS) / 3600.0;
    case Total::Count:
      break;
  }
  return start;
}

}  // namespace vadapter
