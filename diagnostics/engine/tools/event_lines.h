#pragma once
// kvdiag --events: the engine's changes as lines with the log time, one per change, for instance
//   1622547830.084000  J1939 ECU 0 (Engine #1): first seen
//   1622547831.001000  J1939 ECU 0 (Engine #1): fault SPN 110 FMI 0 active (Engine Coolant
//                      Temperature/Data Valid But Above Normal Operational Range - Most Severe Level)
//   1622547890.001000  J1939 ECU 0 (Engine #1): fault SPN 110 FMI 0 no longer active
//   1622547832.500000  J1939 ECU 0 (Engine #1): VIN 1TWDG4RX0PN150001*
//   1622547833.100000  J1587 MID 128 (Engines #1): fault PID 100 FMI 1 active (...)
// The time is the log's, in seconds as the log counts them (candump since 1970, ASC and TRC
// since the start of the recording). An identification is told when it is new or differs from
// the one told before for that ECU; characters outside printable ASCII show as ".".
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "diag/events.h"

namespace kvdiag {

class EventLines final : public diag::EventSink {
 public:
  explicit EventLines(std::function<void(std::string time, std::string text)> line)
      : line_(std::move(line)) {}

  // The log time of the message being processed.
  void SetTime(std::uint64_t timeUs) { timeUs_ = timeUs; }

  void EcuFirstSeen(diag::SourceBus bus, int address) override;
  void J1939Fault(const diag::J1939FaultRecord& fault, diag::FaultChange change) override;
  void J1587Fault(const diag::J1587FaultRecord& fault, diag::FaultChange change) override;
  void Identification(diag::SourceBus bus, int address, std::string_view what,
                      std::string_view text) override;

 private:
  void Say(std::string text);

  std::function<void(std::string, std::string)> line_;
  std::uint64_t timeUs_ = 0;
  std::map<std::tuple<diag::SourceBus, int, std::string>, std::string> identifications_;
};

// "1622547830.084000" of a time in microseconds.
std::string LogTime(std::uint64_t timeUs);

}  // namespace kvdiag
