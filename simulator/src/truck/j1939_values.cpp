/*
 * Builds the 8-byte data field of each J1939 parameter group in kPgns from the vehicle model at a
 * given time, and gives each group a default broadcast period from kRates. EncodeJ1939Value starts
 * from a buffer of 0xFF bytes, so any byte a case does not write keeps the all-ones pattern J1939
 * reads as not available. It fills the other bytes with values scaled by Raw, which clamps them to
 * the top valid value of each field width, and packs them low byte first with the Put helpers.
 * Some fields are fixed numbers or are derived from another signal instead of read on their own.
 * The scenario parser checks PGN lists against J1939ValuePgns and times broadcasts with
 * DefaultJ1939PeriodMs.
 */
#include "truck/j1939_values.h"

#include <array>

#include "truck/encode.h"

namespace vadapter {

namespace {

// One row of the period table that DefaultJ1939PeriodMs searches.
struct PgnRate {
  std::uint32_t pgn;
  std::uint32_t periodMs;
};

// Rates as engines and cab controllers commonly send them; totals slower.
constexpr std::array<PgnRate, 17> kRates{{{61444, 50},
                                          {61445, 100},
                                          {65101, 5000},
                                          {65198, 1000},
                                          {65217, 1000},
                                          {65244, 10000},
                                          {65248, 1000},
                                          {65253, 5000},
                                          {65255, 5000},
                                          {65257, 5000},
                                          {65262, 1000},
                                          {65263, 500},
                                          {65265, 100},
                                          {65266, 100},
                                          {65271, 1000},
                                          {65272, 1000},
                                          {65276, 1000}}};

// The same 17 PGNs as kRates, in the same order; each has a case in EncodeJ1939Value.
constexpr std::array<std::uint32_t, 17> kPgns{61444, 61445, 65101, 65198, 65217, 65244, 65248, 65253, 65255,
                                              65257, 65262, 65263, 65265, 65266, 65271, 65272, 65276};

constexpr std::uint64_t kU8 = 0xFA;  // largest valid value of a one-byte parameter
// The two- and four-byte counterparts of kU8, so clamped values never reach the top of the field.
constexpr std::uint64_t kU16 = 0xFAFF;
constexpr std::uint64_t kU32 = 0xFAFFFFFF;

// Two range characters at `at`, padded with spaces when the string is shorter.
void PutRange(std::vector<std::uint8_t>& b, std::size_t at, const std::string& range) {
  b[at] = range.size() > 0 ? static_cast<std::uint8_t>(range[0]) : ' ';
  b[at + 1] = range.size() > 1 ? static_cast<std::uint8_t>(range[1]) : ' ';
}

}  // namespace

std::span<const std::uint32_t> J1939ValuePgns() {
  return kPgns;
}

// A linear search of the small table; a PGN not in kRates gets 1000 ms.
std::uint32_t DefaultJ1939PeriodMs(std::uint32_t pgn) {
  for (const PgnRate& r : kRates) {
    if (r.pgn == pgn) return r.periodMs;
  }
  return 1000;
}

std::optional<std::vector<std::uint8_t>> EncodeJ1939Value(std::uint32_t pgn, const VehicleModel& m,
                                                          double t) {
  // Starts with every byte at 0xFF; cases write only the bytes they fill.
  std::vector<std::uint8_t> b(8, 0xFF);
  auto v = [&](Signal s) { return m.Value(s, t); };
  auto total = [&](Total s) { return m.TotalAt(s, t); };
  switch (pgn) {
    case 61444: {  // EEC1
      const double throttle = v(Signal::Throttle);
      b[0] = 0xF3;  // torque mode: governor
      // Offset -125 means raw is throttle plus 125: a throttle of 40 gives 165. Byte 2 carries 90
      // % of the same value.
      PutU8(b, 1, Raw(throttle, 1, -125, kU8));
      PutU8(b, 2, Raw(throttle * 0.9, 1, -125, kU8));
      // At 0.125 per bit, 1500 gives 12000, written as bytes 0xE0 0x2E.
      PutU16(b, 3, Raw(v(Signal::EngineSpeed), 0.125, 0, kU16));
      b[5] = 0x00;  // source of the engine control: the engine itself
      break;
    }
    case 61445:  // ETC2
      // Bytes 0 and 3 hold 10 above the 125 offset; bytes 1 and 2 stay 0xFF.
      b[0] = 125 + 10;
      PutRange(b, 4, m.RequestedRange());
      PutRange(b, 6, m.CurrentRange());
      b[3] = 125 + 10;
      break;
    case 65101:  // average fuel economy
      PutU16(b, 2, Raw(v(Signal::AverageFuelEconomy), 1.0 / 512, 0, kU16));
      break;
    case 65198: {  // AIR1
      const double supply = v(Signal::AirPressure);
      // Five further pressures are fixed steps below the supply; Raw floors negative results at 0,
      // so with a supply of 150 the last entry, -50, is sent as 0, while 150 itself becomes 18.75,
      // rounded to 19.
      const std::array<double, 6> pressures{supply,      supply - 20,  supply - 10,
                                            supply - 15, supply - 120, supply - 200};
      for (std::size_t i = 0; i < pressures.size(); ++i) PutU8(b, i, Raw(pressures[i], 8, 0, kU8));
      b[6] = 0xFC | 0x00;  // compressor not charging
      break;
    }
    case 65217:  // VDHR
      // At 0.005 per bit a distance total of 1000 becomes 200000.
      PutU32(b, 0, Raw(total(Total::Distance), 0.005, 0, kU32));
      PutU32(b, 4, Raw(total(Total::TripDistance), 0.005, 0, kU32));
      break;
    case 65244:  // IO
      PutU32(b, 0, Raw(total(Total::IdleFuel), 0.5, 0, kU32));
      PutU32(b, 4, Raw(total(Total::IdleHours), 0.05, 0, kU32));
      break;
    case 65248:  // VD
      PutU32(b, 0, Raw(total(Total::TripDistance), 0.125, 0, kU32));
      PutU32(b, 4, Raw(total(Total::Distance), 0.125, 0, kU32));
      break;
    case 65253:  // HOURS
      PutU32(b, 0, Raw(total(Total::EngineHours), 0.05, 0, kU32));
      // The second field is engine hours times 60 times the current engine speed, 1000 per bit:
      // 100 hours at 1500 gives 9000000, raw 9000.
      PutU32(b, 4, Raw(total(Total::EngineHours) * 60 * v(Signal::EngineSpeed), 1000, 0, kU32));
      break;
    case 65255:  // VH
      PutU32(b, 0, Raw(total(Total::VehicleHours), 0.05, 0, kU32));
      // The second field is always zero.
      PutU32(b, 4, 0);
      break;
    case 65257:  // LFC
      PutU32(b, 0, Raw(total(Total::TripFuel), 0.5, 0, kU32));
      PutU32(b, 4, Raw(total(Total::FuelUsed), 0.5, 0, kU32));
      break;
    case 65262:  // ET1
      // Offset -40 makes raw the temperature plus 40: 90 gives 130. Byte 1 is 30 below the coolant
      // temperature, and bytes 2 and 3 are 10 above it at 0.03125 per bit from -273: 100 gives
      // 11936.
      PutU8(b, 0, Raw(v(Signal::CoolantTemp), 1, -40, kU8));
      PutU8(b, 1, Raw(v(Signal::CoolantTemp) - 30, 1, -40, kU8));
      PutU16(b, 2, Raw(v(Signal::CoolantTemp) + 10, 0.03125, -273, kU16));
      break;
    case 65263:  // EFL/P1
      // Fixed values: 350 at 4 per bit is 87.5, rounded to 88; only byte 3 follows the model.
      PutU8(b, 0, Raw(350, 4, 0, kU8));
      PutU8(b, 2, Raw(92, 0.4, 0, kU8));
      PutU8(b, 3, Raw(v(Signal::OilPressure), 4, 0, kU8));
      PutU8(b, 7, Raw(95, 0.4, 0, kU8));
      break;
    case 65265:  // CCVS
      b[0] = 0xF3;
      // At 1/256 per bit, a wheel speed of 80 gives 20480.
      PutU16(b, 1, Raw(v(Signal::WheelSpeed), 1.0 / 256, 0, kU16));
      b[3] = 0x00;
      break;
    case 65266:  // LFE
      // Fuel rate at 0.05 per bit, the two economy values at 1/512, and two throttle bytes at 0.4
      // per bit, byte 7 from half the throttle.
      PutU16(b, 0, Raw(v(Signal::FuelRate), 0.05, 0, kU16));
      PutU16(b, 2, Raw(v(Signal::FuelEconomy), 1.0 / 512, 0, kU16));
      PutU16(b, 4, Raw(v(Signal::AverageFuelEconomy), 1.0 / 512, 0, kU16));
      PutU8(b, 6, Raw(v(Signal::Throttle), 0.4, 0, kU8));
      PutU8(b, 7, Raw(v(Signal::Throttle) * 0.5, 0.4, 0, kU8));
      break;
    case 65271:  // VEP1
      // Bytes 0 and 1 are fixed; the three voltages follow at 0.05 per bit, so 13.8 gives 276.
      PutU8(b, 0, 125 + 2);
      PutU8(b, 1, 28);
      PutU16(b, 2, Raw(v(Signal::AlternatorVoltage), 0.05, 0, kU16));
      PutU16(b, 4, Raw(v(Signal::BatteryVoltage), 0.05, 0, kU16));
      PutU16(b, 6, Raw(v(Signal::KeySwitchVoltage), 0.05, 0, kU16));
      break;
    case 65272:  // TRF1
      // Pressure at 16 per bit; the temperature uses the same 0.03125 scale and -273 offset as
      // ET1.
      PutU8(b, 3, Raw(v(Signal::TransOilPressure), 16, 0, kU8));
      PutU16(b, 4, Raw(v(Signal::TransOilTemp), 0.03125, -273, kU16));
      break;
    case 65276:  // DD
      // Both fuel levels at 0.4 per bit: 50 gives 125.
      PutU8(b, 1, Raw(v(Signal::FuelLevel), 0.4, 0, kU8));
      PutU8(b, 6, Raw(v(Signal::FuelLevel2), 0.4, 0, kU8));
      break;
    default:
      // A PGN with no case is not a value PGN, and the filled buffer is dropped.
      return std::nullopt;
  }
  return b;
}

}  // namespace vadapter
