/*
 * Maps each lamp flag to a label and colour: red or amber when set, white otherwise.
 */
#include "diagui/lamps.h"

namespace diagui {

std::array<LampIndicator, 3> LampIndicators(const diag::LampFlags& flags) {
  return {{{"Stop Lamp", flags.stop ? kRed : kWhite},
           {"Warning Lamp", flags.warning ? kAmber : kWhite},
           {"MIL Lamp", flags.mil ? kAmber : kWhite}}};
}

}  // namespace diagui
