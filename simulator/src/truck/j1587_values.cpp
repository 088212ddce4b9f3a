/*
 * Turns the vehicle model's live signals and running totals into J1587 parameter units for the
 * PIDs in kPids, and gives each PID a default send period. EncodeJ1587Value reads the model at a
 * given time and converts values with the km-per-mile, litres-per-gallon and kPa-per-psi factors
 * or to Fahrenheit. It scales them with Raw, which clamps instead of wrapping, and packs them with
 * a one-, two- or four-byte helper; two PIDs carry two characters of a range string instead. The
 * scenario parser checks broadcast and answer lists against J1587ValuePids and times broadcasts
 * with DefaultJ1587PeriodMs.
 */
#include "truck/j1587_values.h"

#include <array>
#include <cmath>

#include "truck/encode.h"

namespace vadapter {

namespace {

// Each entry has a case in EncodeJ1587Value; the scenario parser accepts only PIDs listed here.
constexpr std::array<std::uint8_t, 24> kPids{38,  46,  84,  96,  100, 110, 127, 158, 162, 163, 167, 168,
                                             177, 182, 184, 185, 190, 235, 236, 244, 245, 246, 247, 250};

constexpr double kMph = 1.609344;        // km per mile
constexpr double kGallon = 3.785411784;  // litres per US gallon
constexpr double kPsi = 6.894757;        // kPa per psi

double Fahrenheit(double celsius) {
  return celsius * 9.0 / 5.0 + 32.0;
}

// Keeps only the low byte of raw, so callers pass 255 as Raw's maximum and nothing is cut off.
std::vector<std::uint8_t> One(std::uint8_t pid, std::uint64_t raw) {
  return {pid, static_cast<std::uint8_t>(raw)};
}
// Low byte first; callers cap raw at 0xFFFF.
std::vector<std::uint8_t> Two(std::uint8_t pid, std::uint64_t raw) {
  return {pid, static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 8)};
}
// The 4 after the PID is the count of data bytes that PIDs in this range carry.
std::vector<std::uint8_t> Four(std::uint8_t pid, std::uint64_t raw) {
  std::vector<std::uint8_t> b{pid, 4, 0, 0, 0, 0};
  PutU32(b, 2, raw);
  return b;
}
// Pads a short range with spaces, so "D" gives the PID, 'D', ' ' and an empty string gives two
// spaces.
std::vector<std::uint8_t> Chars(std::uint8_t pid, const std::string& text) {
  return {pid, static_cast<std::uint8_t>(text.size() > 0 ? text[0] : ' '),
          static_cast<std::uint8_t>(text.size() > 1 ? text[1] : ' ')};
}

}  // namespace

std::span<const std::uint8_t> J1587ValuePids() {
  return kPids;
}

// PIDs 84 and 190 repeat fastest, 184 every 200 ms, the total PIDs and 185 every 10 s, and any
// other PID, known or not, once a second.
std::uint32_t DefaultJ1587PeriodMs(std::uint8_t pid) {
  switch (pid) {
    case 84:
    case 190:
      return 100;
    case 184:
      return 200;
    case 182:
    case 185:
    case 235:
    case 236:
    case 244:
    case 245:
    case 246:
    case 247:
    case 250:
      return 10000;
    default:
      return 1000;
  }
}

std::optional<std::vector<std::uint8_t>> EncodeJ1587Value(std::uint8_t pid, const VehicleModel& m, double t) {
  auto v = [&](Signal s) { return m.Value(s, t); };
  auto total = [&](Total s) { return m.TotalAt(s, t); };
  switch (pid) {
    case 38:
      // Half a unit per bit: a fuel level of 75 gives raw 150.
      return One(pid, Raw(v(Signal::FuelLevel2), 0.5, 0, 255));
    case 46:
      return One(pid, Raw(v(Signal::AirPressure) / kPsi, 1, 0, 255));
    case 84:
      // Km/h to mph, then half a unit per bit: 100 km/h is 62.14 mph, 124.27 after scaling,
      // rounded to 124.
      return One(pid, Raw(v(Signal::WheelSpeed) / kMph, 0.5, 0, 255));
    case 96:
      return One(pid, Raw(v(Signal::FuelLevel), 0.5, 0, 255));
    case 100:
      return One(pid, Raw(v(Signal::OilPressure) / kPsi, 0.5, 0, 255));
    case 110:
      return One(pid, Raw(Fahrenheit(v(Signal::CoolantTemp)), 1, 0, 255));
    case 127:
      return One(pid, Raw(v(Signal::TransOilPressure) / kPsi, 2, 0, 255));
    case 158:
      return Two(pid, Raw(v(Signal::KeySwitchVoltage), 0.05, 0, 0xFFFF));
    case 162:
      return Chars(pid, m.RequestedRange());
    case 163:
      return Chars(pid, m.CurrentRange());
    case 167:
      return Two(pid, Raw(v(Signal::AlternatorVoltage), 0.05, 0, 0xFFFF));
    case 168:
      return Two(pid, Raw(v(Signal::BatteryVoltage), 0.05, 0, 0xFFFF));
    case 177: {  // signed, 0.25 degrees F
      // Raw floors at zero, so this signed field is scaled by hand, clamped to the int16 range and
      // sent as its two's-complement bits: -40 °C is -40 °F, raw -160, bytes 0x60 0xFF.
      const double raw = std::round(Fahrenheit(v(Signal::TransOilTemp)) / 0.25);
      const auto s = static_cast<std::int16_t>(std::clamp(raw, -32768.0, 32767.0));
      return Two(pid, static_cast<std::uint16_t>(s));
    }
    case 182:
      // Litres to US gallons at 0.125 per bit: 100 L is 26.417 gal, raw 211.
      return Two(pid, Raw(total(Total::TripFuel) / kGallon, 0.125, 0, 0xFFFF));
    case 184:
      // Dividing by km per mile and multiplying by litres per gallon turns km per litre into miles
      // per gallon: 3 gives 7.056, times 256 is 1806.
      return Two(pid, Raw(v(Signal::FuelEconomy) / kMph * kGallon, 1.0 / 256, 0, 0xFFFF));
    case 185:
      return Two(pid, Raw(v(Signal::AverageFuelEconomy) / kMph * kGallon, 1.0 / 256, 0, 0xFFFF));
    case 190:
      return Two(pid, Raw(v(Signal::EngineSpeed), 0.25, 0, 0xFFFF));
    case 235:
      return Four(pid, Raw(total(Total::IdleHours), 0.05, 0, 0xFFFFFFFF));
    case 236:
      return Four(pid, Raw(total(Total::IdleFuel) / kGallon, 0.125, 0, 0xFFFFFFFF));
    case 244:
      // Km to miles at 0.1 per bit: 1000 km is 621.37 miles, raw 6214.
      return Four(pid, Raw(total(Total::TripDistance) / kMph, 0.1, 0, 0xFFFFFFFF));
    case 245:
      return Four(pid, Raw(total(Total::Distance) / kMph, 0.1, 0, 0xFFFFFFFF));
    case 246:
      return Four(pid, Raw(total(Total::VehicleHours), 0.05, 0, 0xFFFFFFFF));
    case 247:
      return Four(pid, Raw(total(Total::EngineHours), 0.05, 0, 0xFFFFFFFF));
    case 250:
      return Four(pid, Raw(total(Total::FuelUsed) / kGallon, 0.125, 0, 0xFFFFFFFF));
    // A PID with no case here is not a value PID and yields nothing.
    default:
      return std::nullopt;
  }
}

}  // namespace vadapter
