/*
 * Parses an RP1210 protocol string into J1939 or J1708 and checks its optional comma-separated
 * key=value parameters, of which only Baud and Channel are accepted. Names, keys and values are
 * trimmed and lowercased before comparison, so "j1939 : BAUD=Auto" passes.
 */
#include "protocol_string.h"

#include <array>

#include "device_params.h"
#include "rp1210/rp1210_abi.h"

namespace vadapter {

namespace {
constexpr std::array<std::string_view, 5> kJ1939Bauds{"auto", "250", "500", "666", "1000"};
constexpr std::array<std::string_view, 6> kJ1708Bauds{"auto", "9600", "19200", "38400", "57600", "115200"};
constexpr std::size_t kMaxProtocolString = 64;
}  // namespace

int ParseProtocolString(std::string_view text, Protocol& protocol) {
  if (text.size() > kMaxProtocolString) return ERR_INVALID_PROTOCOL;
  const std::size_t colon = text.find(':');
  const std::string name = Lower(Trim(text.substr(0, colon)));
  if (name == "j1939") {
    protocol = Protocol::J1939;
  } else if (name == "j1708") {
    protocol = Protocol::J1708;
  } else {
    return ERR_INVALID_PROTOCOL;
  }
  if (colon == std::string_view::npos) return NO_ERRORS;
  // Parameters: key=value pairs separated by commas.
  std::string_view rest = text.substr(colon + 1);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    // A trailing comma leaves rest empty and simply ends the loop, but an empty item between two
    // commas has no '=' and refuses the string; "J1939:" with nothing after the colon is accepted.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) return ERR_INVALID_PROTOCOL;
    const std::string key = Lower(Trim(item.substr(0, eq)));
    const std::string value = Lower(Trim(item.substr(eq + 1)));
    if (key == "baud") {
      const bool j1939 = protocol == Protocol::J1939;
      bool ok = false;
      // The baud list follows the protocol parsed above, so "J1708:Baud=500" fails with the J1708
      // baud error; "auto" is in both lists.
      for (std::string_view b : j1939 ? std::span<const std::string_view>(kJ1939Bauds) : kJ1708Bauds)
        ok |= b == value;
      if (!ok) return j1939 ? ERR_J1939_BAUD_SET_NONSTANDARD : ERR_J1708_BAUD_SET_NONSTANDARD;
    } else if (key == "channel") {
      if (value != "1") return ERR_INVALID_PROTOCOL;  // one channel per protocol
    } else {
      return ERR_INVALID_PROTOCOL;
    }
  }
  return NO_ERRORS;
}

}  // namespace vadapter
