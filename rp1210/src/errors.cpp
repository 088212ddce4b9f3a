// RP1210 error reports: the vendor's text for a code beside its symbolic name.
#include "rp1210/errors.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "output.h"

namespace rp1210 {
namespace {

// Codes are kept in 16 bits, matching how Rp1210ErrorName narrows its input.
struct ErrorEntry {
  std::uint16_t code;
  const char* name;  // nullptr marks the end of the table
};

// Searched in this order; 999 ends the search without a match.
constexpr ErrorEntry kErrorTable[] = {
    {0, "NO_ERRORS"},
    {128, "ERR_DLL_NOT_INITIALIZED"},
    {129, "ERR_INVALID_CLIENT_ID"},
    {130, "ERR_CLIENT_ALREADY_CONNECTED"},
    {131, "ERR_CLIENT_AREA_FULL"},
    {132, "ERR_FREE_MEMORY"},
    {133, "ERR_NOT_ENOUGH_MEMORY"},
    {134, "ERR_INVALID_DEVICE"},
    {135, "ERR_DEVICE_IN_USE"},
    {136, "ERR_INVALID_PROTOCOL"},
    {137, "ERR_TX_QUEUE_FULL"},
    {138, "ERR_TX_QUEUE_CORRUPT"},
    {139, "ERR_RX_QUEUE_FULL"},
    {140, "ERR_RX_QUEUE_CORRUPT"},
    {141, "ERR_MESSAGE_TOO_LONG"},
    {142, "ERR_HARDWARE_NOT_RESPONDING"},
    {143, "ERR_COMMAND_NOT_SUPPORTED"},
    {144, "ERR_INVALID_COMMAND"},
    {145, "ERR_TXMESSAGE_STATUS"},
    {146, "ERR_ADDRESS_CLAIM_FAILED"},
    {147, "ERR_CANNOT_SET_PRIORITY"},
    {148, "ERR_CLIENT_DISCONNECTED"},
    {149, "ERR_CONNECT_NOT_ALLOWED"},
    {150, "ERR_CHANGE_MODE_FAILED"},
    {151, "ERR_BUS_OFF"},
    {152, "ERR_COULD_NOT_TX_ADDRESS_CLAIMED"},
    {153, "ERR_ADDRESS_LOST"},
    {154, "ERR_CODE_NOT_FOUND"},
    {155, "ERR_BLOCK_NOT_ALLOWED"},
    {156, "ERR_MULTIPLE_CLIENTS_CONNECTED"},
    {157, "ERR_ADDRESS_NEVER_CLAIMED"},
    {158, "ERR_WINDOW_HANDLE_REQUIRED"},
    {159, "ERR_MESSAGE_NOT_SENT"},
    {160, "ERR_MAX_NOTIFY_EXCEEDED"},
    {161, "ERR_MAX_FILTERS_EXCEEDED"},
    {162, "ERR_HARDWARE_STATUS_CHANGE"},
    {202, "ERR_INI_FILE_NOT_IN_WIN_DIR"},
    {204, "ERR_INI_SECTION_NOT_FOUND"},
    {205, "ERR_INI_KEY_NOT_FOUND"},
    {206, "ERR_INVALID_KEY_STRING"},
    {207, "ERR_DEVICE_NOT_SUPPORTED"},
    {208, "ERR_INVALID_PORT_PARAM"},
    {213, "ERR_COMMAND_TIMED_OUT"},
    {220, "ERR_OS_NOT_SUPPORTED"},
    {222, "ERR_COMMAND_QUEUE_IS_FULL"},
    {224, "ERR_CANNOT_SET_CAN_BAUDRATE"},
    {225, "ERR_CANNOT_CLAIM_BROADCAST_ADDRESS"},
    {226, "ERR_OUT_OF_ADDRESS_RESOURCES"},
    {227, "ERR_ADDRESS_RELEASE_FAILED"},
    {230, "ERR_COMM_DEVICE_IN_USE"},
    {441, "ERR_DATA_LINK_CONFLICT"},
    {453, "ERR_ADAPTER_NOT_RESPONDING"},
    {454, "ERR_CAN_BAUD_SET_NONSTANDARD"},
    {455, "ERR_MULTIPLE_CONNECTIONS_NOT_ALLOWED_NOW"},
    {456, "ERR_J1708_BAUD_SET_NONSTANDARD"},
    {457, "ERR_J1939_BAUD_SET_NONSTANDARD"},
    {458, "ERR_ISO15765_BAUD_SET_NONSTANDARD"},
    {999, nullptr},
};

// Label text for any code the table does not name; it is shown with the code 999.
constexpr const char* kUnknownLabelName = "ERR_CODE_UNKNOWN";

// The driver's text for a code. The buffer is zeroed before the call and its last byte is
// forced to zero after it, so a driver that writes no terminator still yields a string.
template <std::size_t N>
std::array<char, N> VendorText(const Rp1210Api& api, short code) {
  std::array<char, N> text{};
  // Without a GetErrorMsg entry point, the text stays empty.
  if (api.RP1210_GetErrorMsg != nullptr) api.RP1210_GetErrorMsg(code, text.data());
  text[N - 1] = '\0';
  return text;
}

// Formats "%3d - %s", then pads with spaces or cuts to kErrorLabelWidth; e.g. 134 gives "134 -
// ERR_INVALID_DEVICE" plus padding.
std::string Label(int code, const char* name) {
  char buffer[kErrorLabelWidth + 16];
  std::snprintf(buffer, sizeof buffer, "%3d - %s", code, name);
  std::string label = buffer;
  label.resize(kErrorLabelWidth, ' ');
  return label;
}

}  // namespace

const char* Rp1210ErrorName(int code) {
  // Narrowed to 16 bits first, so -1 becomes 65535 and finds nothing, while 65664 wraps to 128 and
  // finds ERR_DLL_NOT_INITIALIZED. The 999 row ends the search, so 999 itself yields null.
  const auto wanted = static_cast<std::uint16_t>(code);
  for (const ErrorEntry& entry : kErrorTable) {
    if (entry.name == nullptr) break;
    if (entry.code == wanted) return entry.name;
  }
  return nullptr;
}

std::string Rp1210ErrorLabel(int code) {
  // Every unnamed code, whatever its value, is labelled as 999 with ERR_CODE_UNKNOWN.
  const auto code16 = static_cast<short>(code);
  const char* name = Rp1210ErrorName(code16);
  return name != nullptr ? Label(code16, name) : Label(999, kUnknownLabelName);
}

void FormatRp1210Error(const Rp1210Api& api, const char* operationName, int code, std::FILE* primary,
                       std::FILE* secondary, char* text, std::size_t textSize, ErrorReportStyle style) {
  // The caller's buffer is cleared first, so no text from an earlier report remains past the new
  // one.
  if (text != nullptr && textSize > 0) std::memset(text, 0, textSize);
  const auto code16 = static_cast<short>(code);
  const std::array<char, 100> vendor = VendorText<100>(api, code16);
  detail::Output out(primary, secondary, text, textSize);

  // The first line is "operation: vendor text"; a null operation name leaves only ": " before the
  // text.
  std::string line = operationName != nullptr ? operationName : "";
  line += ": ";
  line += vendor.data();
  line += '\n';
  out.Write(line);

  char second[256];
  const char* name = Rp1210ErrorName(code16);
  if (name != nullptr) {
    // The name is padded or cut to 45 columns, then followed by the code and the quoted vendor
    // text; e.g. code 134 with text "Bad device" gives ERR_INVALID_DEVICE, spaces to column 45,
    // then 134 "Bad device".
    std::snprintf(second, sizeof second, "%-45.45s %3d \"%s\"\n", name, code16, vendor.data());
  } else {
    std::snprintf(second, sizeof second, "Error code undefined for error [%d].  Error Text = \"%s\"\n",
                  code16, vendor.data());
  }
  out.Write(second);

  // In the link check style, a blank line ends the report on the secondary stream and in the text
  // only.
  if (style == ErrorReportStyle::LinkCheck) out.WriteSecondaryAndText("\n");
}

std::string FormatRp1210ErrorLabel(const Rp1210Api& api, const char* operationName, int code) {
  const auto code16 = static_cast<short>(code);
  // This form keeps up to 199 characters of vendor text, where FormatRp1210Error keeps 99.
  const std::array<char, 200> vendor = VendorText<200>(api, code16);

  std::string line = "[";
  line += operationName != nullptr ? operationName : "";
  line += "] ";
  // Named codes get the padded table label; others get "ERROR_CODE_UNKNOWN" and their number, e.g.
  // "[RP1210_SendCommand] ERROR_CODE_UNKNOWN 300 " followed by the vendor text.
  if (Rp1210ErrorName(code16) != nullptr) {
    line += Rp1210ErrorLabel(code16);
  } else {
    line += "ERROR_CODE_UNKNOWN ";
    line += std::to_string(code16);
  }
  line += ' ';
  line += vendor.data();
  // The whole line, vendor text included, is cut to kErrorLabelLineMax characters.
  if (line.size() > kErrorLabelLineMax) line.resize(kErrorLabelLineMax);
  return line;
}

}  // namespace rp1210
