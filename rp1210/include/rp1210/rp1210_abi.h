/* The RP1210 programming interface as vendor drivers export it (RP1210A/B/C prototypes).
 *
 * On POSIX the C names are exported from <RP1210 dir>/so/<name>.so with the native calling
 * convention; the window handle is a pointer-sized value that callers pass as null. On Windows
 * the functions are WINAPI (__stdcall, which matters on 32-bit Windows, where vendor DLLs export
 * them as "_RP1210_SendMessage@20" or under the plain name) and `long` is 32 bits. Drivers of our
 * own (the virtual adapter, the test drivers) implement these prototypes; programs call them
 * through the bound table of rp1210/api.h. */
#ifndef RP1210_RP1210_ABI_H
#define RP1210_RP1210_ABI_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void* RP1210_HWND;

#if defined(_WIN32)
#define RP1210_CALL __stdcall
#else
#define RP1210_CALL
#endif

/* Entry points. Results are RP1210 error codes (0 = success) unless stated otherwise. */
/* Returns a client id 0..127, or an error code (>127). */
short RP1210_CALL RP1210_ClientConnect(RP1210_HWND hwndClient, short nDeviceID, char* fpchProtocol,
                                       long lTxBufferSize, long lRcvBufferSize,
                                       short nIsAppPacketizingIncomingMsgs);
short RP1210_CALL RP1210_ClientDisconnect(short nClientID);
short RP1210_CALL RP1210_SendMessage(short nClientID, char* fpchClientMessage, short nMessageSize,
                                     short nNotifyStatusOnTx, short nBlockOnSend);
/* Returns the message length, 0 when nothing is waiting (non-blocking), or -code on error. */
short RP1210_CALL RP1210_ReadMessage(short nClientID, char* fpchAPIMessage, short nBufferSize,
                                     short nBlockOnRead);
short RP1210_CALL RP1210_SendCommand(short nCommandNumber, short nClientID, char* fpchClientCommand,
                                     short nMessageSize);
void RP1210_CALL RP1210_ReadVersion(char* fpchDLLMajorVersion, char* fpchDLLMinorVersion,
                                    char* fpchAPIMajorVersion, char* fpchAPIMinorVersion);
short RP1210_CALL RP1210_ReadDetailedVersion(short nClientID, char* fpchAPIVersionInfo,
                                             char* fpchDLLVersionInfo, char* fpchFWVersionInfo);
short RP1210_CALL RP1210_GetHardwareStatus(short nClientID, char* fpchClientInfo, short nInfoSize,
                                           short nBlockOnRequest);
/* Writes the driver's text for a code (at most 80 characters plus the terminator). */
short RP1210_CALL RP1210_GetErrorMsg(short ErrorCode, char* fpchDescription);
short RP1210_CALL RP1210_GetLastErrorMsg(short ErrorCode, int* SubErrorCode, char* fpchDescription,
                                         short nClientID);

typedef short(RP1210_CALL* fxRP1210_ClientConnect)(RP1210_HWND, short, char*, long, long, short);
typedef short(RP1210_CALL* fxRP1210_ClientDisconnect)(short);
typedef short(RP1210_CALL* fxRP1210_SendMessage)(short, char*, short, short, short);
typedef short(RP1210_CALL* fxRP1210_ReadMessage)(short, char*, short, short);
typedef short(RP1210_CALL* fxRP1210_SendCommand)(short, short, char*, short);
typedef void(RP1210_CALL* fxRP1210_ReadVersion)(char*, char*, char*, char*);
typedef short(RP1210_CALL* fxRP1210_ReadDetailedVersion)(short, char*, char*, char*);
typedef short(RP1210_CALL* fxRP1210_GetHardwareStatus)(short, char*, short, short);
typedef short(RP1210_CALL* fxRP1210_GetErrorMsg)(short, char*);
typedef short(RP1210_CALL* fxRP1210_GetLastErrorMsg)(short, int*, char*, short);

/* Command numbers of RP1210_SendCommand used by the suite. */
enum {
  RP1210_Set_All_Filters_States_to_Pass = 3,
  RP1210_Set_Echo_Transmitted_Messages = 16,
  RP1210_Set_All_Filters_States_to_Discard = 17,
  RP1210_Protect_J1939_Address = 19
};

/* RP1210 error codes. */
enum {
  NO_ERRORS = 0,
  ERR_DLL_NOT_INITIALIZED = 128,
  ERR_INVALID_CLIENT_ID = 129,
  ERR_CLIENT_ALREADY_CONNECTED = 130,
  ERR_CLIENT_AREA_FULL = 131,
  ERR_FREE_MEMORY = 132,
  ERR_NOT_ENOUGH_MEMORY = 133,
  ERR_INVALID_DEVICE = 134,
  ERR_DEVICE_IN_USE = 135,
  ERR_INVALID_PROTOCOL = 136,
  ERR_TX_QUEUE_FULL = 137,
  ERR_TX_QUEUE_CORRUPT = 138,
  ERR_RX_QUEUE_FULL = 139,
  ERR_RX_QUEUE_CORRUPT = 140,
  ERR_MESSAGE_TOO_LONG = 141,
  ERR_HARDWARE_NOT_RESPONDING = 142,
  ERR_COMMAND_NOT_SUPPORTED = 143,
  ERR_INVALID_COMMAND = 144,
  ERR_TXMESSAGE_STATUS = 145,
  ERR_ADDRESS_CLAIM_FAILED = 146,
  ERR_CANNOT_SET_PRIORITY = 147,
  ERR_CLIENT_DISCONNECTED = 148,
  ERR_CONNECT_NOT_ALLOWED = 149,
  ERR_CHANGE_MODE_FAILED = 150,
  ERR_BUS_OFF = 151,
  ERR_COULD_NOT_TX_ADDRESS_CLAIMED = 152,
  ERR_ADDRESS_LOST = 153,
  ERR_CODE_NOT_FOUND = 154,
  ERR_BLOCK_NOT_ALLOWED = 155,
  ERR_MULTIPLE_CLIENTS_CONNECTED = 156,
  ERR_ADDRESS_NEVER_CLAIMED = 157,
  ERR_WINDOW_HANDLE_REQUIRED = 158,
  ERR_MESSAGE_NOT_SENT = 159,
  ERR_MAX_NOTIFY_EXCEEDED = 160,
  ERR_MAX_FILTERS_EXCEEDED = 161,
  ERR_HARDWARE_STATUS_CHANGE = 162,
  ERR_INI_FILE_NOT_IN_WIN_DIR = 202,
  ERR_INI_SECTION_NOT_FOUND = 204,
  ERR_INI_KEY_NOT_FOUND = 205,
  ERR_INVALID_KEY_STRING = 206,
  ERR_DEVICE_NOT_SUPPORTED = 207,
  ERR_INVALID_PORT_PARAM = 208,
  ERR_COMMAND_TIMED_OUT = 213,
  ERR_OS_NOT_SUPPORTED = 220,
  ERR_COMMAND_QUEUE_IS_FULL = 222,
  ERR_CANNOT_SET_CAN_BAUDRATE = 224,
  ERR_CANNOT_CLAIM_BROADCAST_ADDRESS = 225,
  ERR_OUT_OF_ADDRESS_RESOURCES = 226,
  ERR_ADDRESS_RELEASE_FAILED = 227,
  ERR_COMM_DEVICE_IN_USE = 230,
  ERR_DATA_LINK_CONFLICT = 441,
  ERR_ADAPTER_NOT_RESPONDING = 453,
  ERR_CAN_BAUD_SET_NONSTANDARD = 454,
  ERR_MULTIPLE_CONNECTIONS_NOT_ALLOWED_NOW = 455,
  ERR_J1708_BAUD_SET_NONSTANDARD = 456,
  ERR_J1939_BAUD_SET_NONSTANDARD = 457,
  ERR_ISO15765_BAUD_SET_NONSTANDARD = 458
};

#ifdef __cplusplus
}
#endif

#endif /* RP1210_RP1210_ABI_H */
