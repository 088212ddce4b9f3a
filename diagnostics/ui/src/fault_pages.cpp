#include "diagui/fault_pages.h"

#include "diag/session.h"

namespace diagui {

void J1939Page::ClearClicked() {
  session_.ClearJ1939Faults();
}

std::array<LampIndicator, 3> J1939Page::Lamps() const {
  const diag::DiagnosticSession::LampFlags flags = session_.CurrentLampFlags();
  return LampIndicators({flags.stop, flags.warning, flags.mil});
}

void J1587Page::ClearClicked() {
  session_.ClearJ1587Faults();
}

}  // namespace diagui
