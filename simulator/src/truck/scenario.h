#pragma once
// A scripted truck: the vehicle's values and its J1939 and J1587 ECUs, read from a scenario file.
// The format is described with an example in docs/virtual-adapter.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "truck/vehicle_model.h"

namespace vadapter {

// Lamp states as DM1/DM2 carry them: status 0 off / 1 on; flash 0 slow, 1 fast, 3 no flashing.
struct Lamps {
  std::uint8_t mil = 0, stop = 0, amber = 0, protect = 0;
  std::uint8_t flashMil = 3, flashStop = 3, flashAmber = 3, flashProtect = 3;
};

struct J1939Fault {
  std::uint32_t spn = 0;
  std::uint8_t fmi = 0;
  std::uint8_t count = 1;
  bool conversionMethod = false;
  Lamps lamps;
  // An active fault with `until` > 0 is active for that many simulated seconds and previously
  // active after them: the ECU's DM1 stops listing it and its DM2 lists it.
  double untilS = 0;
};

struct Broadcast {
  std::uint32_t id = 0;  // PGN or PID
  std::uint32_t periodMs = 0;
};

struct J1939Ecu {
  std::uint8_t address = 0;
  std::uint64_t name = 0;  // the J1939 NAME it claims with
  std::string vin, component, ecuId, software;
  std::vector<Broadcast> broadcasts;
  std::vector<std::uint32_t> answers;  // value PGNs sent only on request
  // Value PGNs this ECU sends with every field "not available" (all bytes FF), as a cab or body
  // controller sends groups whose parameters another ECU owns.
  std::vector<std::uint32_t> notAvailable;
  std::vector<J1939Fault> active, previous;
};

struct J1587Fault {
  bool sid = false;  // the identifier is a SID (else a PID)
  std::uint8_t id = 0;
  bool standard = true;  // false: expansion (page 2) code
  std::uint8_t fmi = 0;
  std::optional<std::uint8_t> count;
};

struct J1587Ecu {
  std::uint8_t mid = 0;
  std::string unit, software, vin, component;
  std::vector<Broadcast> broadcasts;
  std::vector<std::uint8_t> answers;
  std::vector<J1587Fault> active, inactive;
};

struct Scenario {
  VehicleSettings vehicle = VehicleSettings::Defaults();
  std::vector<J1939Ecu> j1939;
  std::vector<J1587Ecu> j1587;
};

inline constexpr std::size_t kMaxScenarioBytes = 1 << 20;
inline constexpr std::size_t kMaxScenarioLine = 1024;
inline constexpr std::size_t kMaxEcus = 32;
inline constexpr std::size_t kMaxJ1939Faults = 100;
inline constexpr std::size_t kMaxJ1587Faults = 60;
inline constexpr std::size_t kMaxText = 200;

// Parses scenario text; on failure returns false with "line N: reason" in `error`.
bool ParseScenario(std::string_view text, Scenario& scenario, std::string& error);
// Reads and parses a file; errors name the file as `shownName`.
bool LoadScenario(const std::string& path, const std::string& shownName, Scenario& scenario,
                  std::string& error);

}  // namespace vadapter
