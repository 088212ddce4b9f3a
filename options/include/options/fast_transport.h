#pragma once
// The fast transport option inside the driver's ProtocolParams value: the token FAST_TRANSPORT
// among the value's comma-separated parameters. Whether the option is on, and how it is turned on
// or off, are decided by the same reading of the value, token by token, so what the window shows
// is what a change acts on.
#include <string>
#include <string_view>

namespace options {

// Whether one of the parameters (blanks around it aside) is FAST_TRANSPORT.
bool FastTransportIsOn(std::string_view params);

// The value with ",FAST_TRANSPORT" added at the end (just the token when the value is empty).
std::string WithFastTransport(std::string_view params);

// The value without its FAST_TRANSPORT parameters; every other parameter, and the text between
// them, stays as it was.
std::string WithoutFastTransport(std::string_view params);

}  // namespace options
