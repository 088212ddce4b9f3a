/*
 * Both fault pages forward Clear to the session; the J1939 page also turns the current lamp flags
 * into indicators.
 */
#include "diagui/fault_pages.h"

#include "diag/session.h"

namespace diagui {

void J1939Page::ClearClicked() {
  session_.ClearJ1939Faults();
}

std::array<LampIndicator, 3> J1939Page::Lamps() const {
  return LampIndicators(session_.CurrentLampFlags());
}

void J1587Page::ClearClicked() {
  session_.ClearJ1587Faults();
}

}  // namespace diagui
