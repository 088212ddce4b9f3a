/* A small RP1210 driver for the binder tests. One source builds every variant:
 *   DRIVER_NAME             the driver's name in its error texts
 *   DRIVER_DECORATED        export the 32-bit Windows names ("_RP1210_SendMessage@20") only;
 *                           the ELF build links placeholder names that decorate_exports renames,
 *                           the Windows build names them in its module definition file
 *   DRIVER_NO_SEND_COMMAND  leave RP1210_SendCommand out
 *   DRIVER_RP1210A          leave RP1210_ReadDetailedVersion and RP1210_GetLastErrorMsg out
 * Written in C so that no C++ runtime keeps the library resident after it is unloaded. */
#include <stdio.h>
#include <string.h>

#include "rp1210/rp1210_abi.h"
#include "test_driver.h"

#if defined(_WIN32)
/* The module definition file of each variant names its exports (decorated ones included). */
#define EXPORT
#define EXPORT_AS(plain, bytes)
#else
#define EXPORT __attribute__((visibility("default")))
#ifdef DRIVER_DECORATED
#define EXPORT_AS(plain, bytes) __asm__("_" #plain "_" #bytes) EXPORT
#else
#define EXPORT_AS(plain, bytes) EXPORT
#endif
#endif

enum { kMaxRecorded = 4096, kErrorTextMax = 80 };

static short g_result;
static unsigned char g_message[kMaxRecorded];
static int g_messageLength = -1;
static short g_commandNumber = -1;
static unsigned char g_command[kMaxRecorded];
static int g_commandLength = -1;
static int g_sendCount;
static char g_errorText[kErrorTextMax + 1];
static int g_errorTextSet;
static int g_errorFill;
static int g_marker;

static int Record(unsigned char* to, const char* from, short size) {
  int length = size < 0 ? 0 : size;
  if (length > kMaxRecorded) length = kMaxRecorded;
  if (from != NULL && length > 0) memcpy(to, from, (size_t)length);
  return from == NULL ? 0 : length;
}

/* ---- RP1210 entry points ------------------------------------------------------------------- */

short RP1210_CALL RP1210_ClientConnect(RP1210_HWND hwndClient, short nDeviceID, char* fpchProtocol,
                                       long lTxBufferSize, long lRcvBufferSize,
                                       short nIsAppPacketizingIncomingMsgs)
    EXPORT_AS(RP1210_ClientConnect, 24);
short RP1210_CALL RP1210_ClientConnect(RP1210_HWND hwndClient, short nDeviceID, char* fpchProtocol,
                                       long lTxBufferSize, long lRcvBufferSize,
                                       short nIsAppPacketizingIncomingMsgs) {
  (void)hwndClient;
  (void)nDeviceID;
  (void)lTxBufferSize;
  (void)lRcvBufferSize;
  (void)nIsAppPacketizingIncomingMsgs;
  if (fpchProtocol == NULL) return ERR_INVALID_PROTOCOL;
  return 1;
}

short RP1210_CALL RP1210_ClientDisconnect(short nClientID) EXPORT_AS(RP1210_ClientDisconnect, 4);
short RP1210_CALL RP1210_ClientDisconnect(short nClientID) {
  (void)nClientID;
  return g_result;
}

short RP1210_CALL RP1210_ReadMessage(short nClientID, char* fpchAPIMessage, short nBufferSize,
                                     short nBlockOnRead) EXPORT_AS(RP1210_ReadMessage, 16);
short RP1210_CALL RP1210_ReadMessage(short nClientID, char* fpchAPIMessage, short nBufferSize,
                                     short nBlockOnRead) {
  (void)nClientID;
  (void)fpchAPIMessage;
  (void)nBufferSize;
  (void)nBlockOnRead;
  return 0;
}

short RP1210_CALL RP1210_SendMessage(short nClientID, char* fpchClientMessage, short nMessageSize,
                                     short nNotifyStatusOnTx, short nBlockOnSend)
    EXPORT_AS(RP1210_SendMessage, 20);
short RP1210_CALL RP1210_SendMessage(short nClientID, char* fpchClientMessage, short nMessageSize,
                                     short nNotifyStatusOnTx, short nBlockOnSend) {
  (void)nClientID;
  (void)nNotifyStatusOnTx;
  (void)nBlockOnSend;
  g_messageLength = Record(g_message, fpchClientMessage, nMessageSize);
  ++g_sendCount;
  return g_result;
}

#ifndef DRIVER_NO_SEND_COMMAND
short RP1210_CALL RP1210_SendCommand(short nCommandNumber, short nClientID, char* fpchClientCommand,
                                     short nMessageSize) EXPORT_AS(RP1210_SendCommand, 16);
short RP1210_CALL RP1210_SendCommand(short nCommandNumber, short nClientID, char* fpchClientCommand,
                                     short nMessageSize) {
  (void)nClientID;
  g_commandNumber = nCommandNumber;
  g_commandLength = Record(g_command, fpchClientCommand, nMessageSize);
  ++g_sendCount;
  return g_result;
}
#endif

void RP1210_CALL RP1210_ReadVersion(char* fpchDLLMajorVersion, char* fpchDLLMinorVersion,
                                    char* fpchAPIMajorVersion, char* fpchAPIMinorVersion)
    EXPORT_AS(RP1210_ReadVersion, 16);
void RP1210_CALL RP1210_ReadVersion(char* fpchDLLMajorVersion, char* fpchDLLMinorVersion,
                                    char* fpchAPIMajorVersion, char* fpchAPIMinorVersion) {
  if (fpchDLLMajorVersion != NULL) *fpchDLLMajorVersion = '1';
  if (fpchDLLMinorVersion != NULL) *fpchDLLMinorVersion = '0';
  if (fpchAPIMajorVersion != NULL) *fpchAPIMajorVersion = '2';
  if (fpchAPIMinorVersion != NULL) *fpchAPIMinorVersion = '0';
}

#ifndef DRIVER_RP1210A
static void CopyOut(const char* text, char* to) {
  if (to != NULL) strcpy(to, text);
}

short RP1210_CALL RP1210_ReadDetailedVersion(short nClientID, char* fpchAPIVersionInfo,
                                             char* fpchDLLVersionInfo, char* fpchFWVersionInfo)
    EXPORT_AS(RP1210_ReadDetailedVersion, 16);
short RP1210_CALL RP1210_ReadDetailedVersion(short nClientID, char* fpchAPIVersionInfo,
                                             char* fpchDLLVersionInfo, char* fpchFWVersionInfo) {
  (void)nClientID;
  CopyOut("2.0", fpchAPIVersionInfo);
  CopyOut("1.0", fpchDLLVersionInfo);
  CopyOut("0.1", fpchFWVersionInfo);
  return 0;
}
#endif

short RP1210_CALL RP1210_GetHardwareStatus(short nClientID, char* fpchClientInfo, short nInfoSize,
                                           short nBlockOnRequest) EXPORT_AS(RP1210_GetHardwareStatus, 16);
short RP1210_CALL RP1210_GetHardwareStatus(short nClientID, char* fpchClientInfo, short nInfoSize,
                                           short nBlockOnRequest) {
  (void)nClientID;
  (void)nBlockOnRequest;
  if (fpchClientInfo != NULL && nInfoSize > 0) memset(fpchClientInfo, 0, (size_t)nInfoSize);
  return 0;
}

short RP1210_CALL RP1210_GetErrorMsg(short ErrorCode, char* fpchDescription) EXPORT_AS(RP1210_GetErrorMsg, 8);
short RP1210_CALL RP1210_GetErrorMsg(short ErrorCode, char* fpchDescription) {
  if (fpchDescription == NULL) return 0;
  if (g_errorFill > 0) {
    memset(fpchDescription, 'x', (size_t)g_errorFill);
  } else if (g_errorTextSet) {
    if (g_errorText[0] != '\0') strcpy(fpchDescription, g_errorText);
  } else {
    snprintf(fpchDescription, kErrorTextMax + 1, "%s text for code %d", DRIVER_NAME, ErrorCode);
  }
  return 0;
}

#ifndef DRIVER_RP1210A
short RP1210_CALL RP1210_GetLastErrorMsg(short ErrorCode, int* SubErrorCode, char* fpchDescription,
                                         short nClientID) EXPORT_AS(RP1210_GetLastErrorMsg, 16);
short RP1210_CALL RP1210_GetLastErrorMsg(short ErrorCode, int* SubErrorCode, char* fpchDescription,
                                         short nClientID) {
  (void)nClientID;
  if (SubErrorCode != NULL) *SubErrorCode = -1;
  return RP1210_GetErrorMsg(ErrorCode, fpchDescription);
}
#endif

/* ---- Test controls ------------------------------------------------------------------------- */

EXPORT void TestDriver_SetResult(short code) {
  g_result = code;
}

EXPORT int TestDriver_LastMessage(unsigned char* out, int size) {
  if (g_messageLength < 0) return -1;
  if (out != NULL && size > 0)
    memcpy(out, g_message, (size_t)(size < g_messageLength ? size : g_messageLength));
  return g_messageLength;
}

EXPORT int TestDriver_LastCommand(short* number, unsigned char* out, int size) {
  if (number != NULL) *number = g_commandNumber;
  if (g_commandLength < 0) return -1;
  if (out != NULL && size > 0)
    memcpy(out, g_command, (size_t)(size < g_commandLength ? size : g_commandLength));
  return g_commandLength;
}

EXPORT int TestDriver_SendCount(void) {
  return g_sendCount;
}

EXPORT void TestDriver_SetErrorText(const char* text) {
  g_errorTextSet = text != NULL;
  g_errorText[0] = '\0';
  if (text != NULL) snprintf(g_errorText, sizeof g_errorText, "%s", text);
}

EXPORT void TestDriver_SetErrorFill(int count) {
  g_errorFill = count < 0 ? 0 : count;
}

EXPORT void TestDriver_SetMarker(int value) {
  g_marker = value;
}

EXPORT int TestDriver_Marker(void) {
  return g_marker;
}
