/*
 * Turns engine events into text lines stamped with the current log time. SetTime records the time
 * of the message being processed, each event handler builds its text around an ECU description,
 * and Say hands the time and text to the line callback. Identifications are remembered per bus,
 * address and kind, so an unchanged repeat prints nothing.
 */
#include "event_lines.h"

#include <cinttypes>
#include <cstdio>

#include "diag/tables.h"

namespace kvdiag {
namespace {

// J1939 addresses are named through the source-address table, and J1587 addresses as MIDs through
// the MID table.
std::string Ecu(diag::SourceBus bus, int address) {
  if (bus == diag::SourceBus::J1939) {
    return "J1939 ECU " + std::to_string(address) + " (" +
           std::string(diag::LookupSourceName(static_cast<std::uint32_t>(address))) + ")";
  }
  return "J1587 MID " + std::to_string(address) + " (" +
         std::string(diag::LookupMidName(static_cast<unsigned>(address))) + ")";
}

const char* ChangeText(diag::FaultChange change) {
  return change == diag::FaultChange::Active ? "active" : "no longer active";
}

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += (c >= 32 && c <= 126) ? c : '.';
  return out;
}

}  // namespace

// Splits microseconds into whole seconds and a six-digit fraction: 1622547830084000 gives
// 1622547830.084000; PRIu64 keeps the format correct for 64-bit values.
std::string LogTime(std::uint64_t timeUs) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIu64 ".%06" PRIu64, timeUs / 1'000'000, timeUs % 1'000'000);
  return text;
}

void EventLines::Say(std::string text) {
  line_(LogTime(timeUs_), std::move(text));
}

void EventLines::EcuFirstSeen(diag::SourceBus bus, int address) {
  Say(Ecu(bus, address) + ": first seen");
}

void EventLines::J1939Fault(const diag::J1939FaultRecord& fault, diag::FaultChange change) {
  std::string text = Ecu(diag::SourceBus::J1939, fault.source) + ": fault SPN " + std::to_string(fault.spn) +
                     " FMI " + std::to_string(fault.fmi) + " " + ChangeText(change);
  if (change == diag::FaultChange::Active) {
    // Descriptions are added only when a fault turns active; the no-longer-active line carries
    // just the numbers.
    text += " (" + std::string(fault.spnText.view()) + "/" + std::string(fault.fmiText.view()) + ")";
  }
  Say(std::move(text));
}

void EventLines::J1587Fault(const diag::J1587FaultRecord& fault, diag::FaultChange change) {
  std::string code;
  if (fault.identifierType == diag::IdentifierType::Sid) {
    code = "SID " + std::to_string(fault.number);
  } else if (fault.number >= 256) {
    code = "page-2 PID " + std::to_string(fault.number - 256);
  } else {
    code = "PID " + std::to_string(fault.number);
  }
  std::string text = Ecu(diag::SourceBus::J1587, fault.mid) + ": fault " + code + " FMI " +
                     std::to_string(fault.fmi) + " " + ChangeText(change);
  if (change == diag::FaultChange::Active) {
    text += " (" + std::string(fault.codeText.view()) + "/" + std::string(fault.fmiText.view()) + ")";
  }
  Say(std::move(text));
}

void EventLines::Identification(diag::SourceBus bus, int address, std::string_view what,
                                std::string_view text) {
  const std::string shown = Printable(text);
  // try_emplace stores the text on first sight; on later calls the stored text is compared, and
  // only a changed text is stored and said.
  const auto [told, first] = identifications_.try_emplace({bus, address, std::string(what)}, shown);
  if (!first && told->second == shown) return;
  told->second = shown;
  Say(Ecu(bus, address) + ": " + std::string(what) + " " + shown);
}

}  // namespace kvdiag
