/*
 * Maps RP1210 error codes to one-line English texts. ErrorText scans the fixed table in order and
 * returns the first text whose code matches, or no value when the code is absent.
 * Driver::LastErrorMsg uses that text when no stored detail applies to the asked code. When there
 * is no text at all, it copies its own unknown-code text and returns ERR_CODE_NOT_FOUND.
 */
#include "error_texts.h"

#include <array>
#include <utility>

#include "rp1210/rp1210_abi.h"

namespace vadapter {

namespace {

// The declared count must match the entries: more entries fail to compile, while fewer leave
// trailing default pairs of code 0 with an empty text. Some texts state this driver's own limits,
// such as the 128 client slots of kMaxClients, the J1939 and J1708 protocols that Connect accepts,
// and the pointer to RP1210_GetLastErrorMsg for DeviceParams details.
constexpr std::array<std::pair<int, std::string_view>, 57> kTexts{{
    {NO_ERRORS, "No error"},
    {ERR_DLL_NOT_INITIALIZED, "The driver is not initialized"},
    {ERR_INVALID_CLIENT_ID, "Invalid client id: no client with that id is connected"},
    {ERR_CLIENT_ALREADY_CONNECTED, "The client is already connected"},
    {ERR_CLIENT_AREA_FULL, "All 128 client slots are in use; disconnect a client first"},
    {ERR_FREE_MEMORY, "The driver could not free memory"},
    {ERR_NOT_ENOUGH_MEMORY, "Not enough memory"},
    {ERR_INVALID_DEVICE, "Invalid device: not a device of this driver's vendor INI file"},
    {ERR_DEVICE_IN_USE, "The device is in use"},
    {ERR_INVALID_PROTOCOL, "Invalid protocol: this driver offers J1939 and J1708"},
    {ERR_TX_QUEUE_FULL, "The transmit queue is full"},
    {ERR_TX_QUEUE_CORRUPT, "The transmit queue is corrupt"},
    {ERR_RX_QUEUE_FULL, "The receive queue overflowed: messages were lost"},
    {ERR_RX_QUEUE_CORRUPT, "The receive queue is corrupt"},
    {ERR_MESSAGE_TOO_LONG, "Message too long for the buffer or the protocol"},
    {ERR_HARDWARE_NOT_RESPONDING, "The adapter is not responding"},
    {ERR_COMMAND_NOT_SUPPORTED, "Command not supported by this driver"},
    {ERR_INVALID_COMMAND, "Invalid command data or size"},
    {ERR_TXMESSAGE_STATUS, "Transmit status of the message"},
    {ERR_ADDRESS_CLAIM_FAILED, "J1939 address claim failed: the address is already in use"},
    {ERR_CANNOT_SET_PRIORITY, "Cannot set the priority"},
    {ERR_CLIENT_DISCONNECTED, "The client has been disconnected"},
    {ERR_CONNECT_NOT_ALLOWED, "Connect not allowed"},
    {ERR_CHANGE_MODE_FAILED, "Change of mode failed"},
    {ERR_BUS_OFF, "The CAN controller is bus off"},
    {ERR_COULD_NOT_TX_ADDRESS_CLAIMED, "Could not transmit the address claimed message"},
    {ERR_ADDRESS_LOST, "The J1939 address was lost to another node"},
    {ERR_CODE_NOT_FOUND, "Error code not found"},
    {ERR_BLOCK_NOT_ALLOWED, "Blocking is not allowed for this call"},
    {ERR_MULTIPLE_CLIENTS_CONNECTED, "Several clients are connected"},
    {ERR_ADDRESS_NEVER_CLAIMED, "The J1939 address was never claimed"},
    {ERR_WINDOW_HANDLE_REQUIRED, "A window handle is required"},
    {ERR_MESSAGE_NOT_SENT, "Message not sent: too short or malformed for its protocol"},
    {ERR_MAX_NOTIFY_EXCEEDED, "Maximum number of notifications exceeded"},
    {ERR_MAX_FILTERS_EXCEEDED, "Maximum number of filters exceeded"},
    {ERR_HARDWARE_STATUS_CHANGE, "The hardware status changed"},
    {ERR_INI_FILE_NOT_IN_WIN_DIR, "The driver's vendor INI file is not in the RP1210 directory"},
    {ERR_INI_SECTION_NOT_FOUND, "A section of the vendor INI file is missing"},
    {ERR_INI_KEY_NOT_FOUND, "A key of the vendor INI file is missing"},
    {ERR_INVALID_KEY_STRING, "Invalid DeviceParams or device file (details: RP1210_GetLastErrorMsg)"},
    {ERR_DEVICE_NOT_SUPPORTED, "Device not supported"},
    {ERR_INVALID_PORT_PARAM, "Invalid port parameter"},
    {ERR_COMMAND_TIMED_OUT, "The command timed out"},
    {ERR_OS_NOT_SUPPORTED, "Operating system not supported"},
    {ERR_COMMAND_QUEUE_IS_FULL, "The command queue is full"},
    {ERR_CANNOT_SET_CAN_BAUDRATE, "Cannot set the CAN baud rate"},
    {ERR_CANNOT_CLAIM_BROADCAST_ADDRESS, "Cannot claim the broadcast address"},
    {ERR_OUT_OF_ADDRESS_RESOURCES, "Out of J1939 address resources"},
    {ERR_ADDRESS_RELEASE_FAILED, "Release of the J1939 address failed"},
    {ERR_COMM_DEVICE_IN_USE, "The communication device is in use"},
    {ERR_DATA_LINK_CONFLICT, "Data link conflict"},
    {ERR_ADAPTER_NOT_RESPONDING, "The adapter is not responding"},
    {ERR_CAN_BAUD_SET_NONSTANDARD, "Nonstandard CAN baud rate"},
    {ERR_MULTIPLE_CONNECTIONS_NOT_ALLOWED_NOW, "Several connections are not allowed now"},
    {ERR_J1708_BAUD_SET_NONSTANDARD, "Nonstandard J1708 baud rate (9600, 19200, 38400, 57600, 115200)"},
    {ERR_J1939_BAUD_SET_NONSTANDARD, "Nonstandard J1939 baud rate (250, 500, 666, 1000 or Auto)"},
    {ERR_ISO15765_BAUD_SET_NONSTANDARD, "Nonstandard ISO15765 baud rate"},
}};

}  // namespace

// The view refers to a string literal of static storage, so it stays valid after return and may be
// kept.
std::optional<std::string_view> ErrorText(int code) {
  // A linear scan over the 57 entries; if a code appeared twice, the first entry would win.
  for (const auto& [c, text] : kTexts) {
    if (c == code) return text;
  }
  // Driver::LastErrorMsg turns this empty result into ERR_CODE_NOT_FOUND.
  return std::nullopt;
}

}  // namespace vadapter
