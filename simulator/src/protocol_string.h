#pragma once
// RP1210 protocol strings: "J1939" or "J1708", optionally with parameters after a colon, e.g.
// "J1939:Baud=500" or "J1708:Baud=9600". Names are compared without regard to case.
#include <string_view>

#include "bus_message.h"

namespace vadapter {

// Returns 0 with the protocol, or the RP1210 error code that refuses the string.
int ParseProtocolString(std::string_view text, Protocol& protocol);

}  // namespace vadapter
