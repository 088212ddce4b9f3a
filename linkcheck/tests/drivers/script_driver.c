/* A scripted RP1210 driver for the link check tests: connect, command, read and disconnect results
 * come from what the test set (script_driver.h), so the test run meets answers the virtual adapter
 * never gives (client id 127, negative reads, four-byte messages, failing commands).
 *   SCRIPT_RP1210A  leave RP1210_ReadDetailedVersion and RP1210_GetLastErrorMsg out
 * A driver loaded by a program the test starts cannot be scripted through its controls: the
 * environment variable SCRIPT_DRIVER_CONNECT_BLOCKS makes RP1210_ClientConnect say so on standard
 * error and never return, as a driver stuck on its hardware does.
 * Written in C so that no C++ runtime keeps the library resident after it is unloaded. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "rp1210/rp1210_abi.h"
#include "script_driver.h"

#if defined(_WIN32)
/* The module definition file names the exports. */
#define EXPORT
#else
#define EXPORT __attribute__((visibility("default")))
#endif

enum { kMaxReads = 64, kMaxMessage = 2100, kMaxCommands = 32 };

struct Read {
  short result;
  int length;
  unsigned char bytes[kMaxMessage];
};

static short g_connectResult = 1;
static short g_commandResults[kMaxCommands];
static short g_disconnectResult;
static struct Read g_reads[kMaxReads];
static int g_readCount;
static int g_readNext;
static char g_lastProtocol[100];
static short g_lastDevice = -1;
static int g_disconnects;

EXPORT void ScriptDriver_SetConnectResult(short result) {
  g_connectResult = result;
}

EXPORT void ScriptDriver_SetCommandResult(short command, short result) {
  if (command >= 0 && command < kMaxCommands) g_commandResults[command] = result;
}

EXPORT void ScriptDriver_SetDisconnectResult(short result) {
  g_disconnectResult = result;
}

EXPORT void ScriptDriver_QueueRead(short result, const unsigned char* bytes, int length) {
  if (g_readCount >= kMaxReads) return;
  struct Read* r = &g_reads[g_readCount++];
  r->result = result;
  r->length = length < 0 ? 0 : (length > kMaxMessage ? kMaxMessage : length);
  if (bytes != NULL) memcpy(r->bytes, bytes, (size_t)r->length);
}

EXPORT const char* ScriptDriver_LastProtocol(void) {
  return g_lastProtocol;
}

EXPORT short ScriptDriver_LastDevice(void) {
  return g_lastDevice;
}

EXPORT int ScriptDriver_DisconnectCount(void) {
  return g_disconnects;
}

EXPORT short RP1210_CALL RP1210_ClientConnect(RP1210_HWND hwndClient, short nDeviceID, char* fpchProtocol,
                                              long lTxBufferSize, long lRcvBufferSize,
                                              short nIsAppPacketizingIncomingMsgs) {
  (void)hwndClient;
  (void)lTxBufferSize;
  (void)lRcvBufferSize;
  (void)nIsAppPacketizingIncomingMsgs;
  g_lastDevice = nDeviceID;
  snprintf(g_lastProtocol, sizeof g_lastProtocol, "%s", fpchProtocol != NULL ? fpchProtocol : "");
  if (getenv("SCRIPT_DRIVER_CONNECT_BLOCKS") != NULL) {
    fputs("script driver: RP1210_ClientConnect blocks\n", stderr);
    fflush(stderr);
    for (;;) {
#if defined(_WIN32)
      Sleep(INFINITE);
#else
      pause();
#endif
    }
  }
  return g_connectResult;
}

EXPORT short RP1210_CALL RP1210_ClientDisconnect(short nClientID) {
  (void)nClientID;
  ++g_disconnects;
  return g_disconnectResult;
}

EXPORT short RP1210_CALL RP1210_ReadMessage(short nClientID, char* fpchAPIMessage, short nBufferSize,
                                            short nBlockOnRead) {
  (void)nClientID;
  (void)nBlockOnRead;
  if (g_readNext >= g_readCount) return 0;
  const struct Read* r = &g_reads[g_readNext++];
  int n = r->length < nBufferSize ? r->length : nBufferSize;
  if (fpchAPIMessage != NULL && n > 0) memcpy(fpchAPIMessage, r->bytes, (size_t)n);
  return r->result;
}

EXPORT short RP1210_CALL RP1210_SendMessage(short nClientID, char* fpchClientMessage, short nMessageSize,
                                            short nNotifyStatusOnTx, short nBlockOnSend) {
  (void)nClientID;
  (void)fpchClientMessage;
  (void)nMessageSize;
  (void)nNotifyStatusOnTx;
  (void)nBlockOnSend;
  return 0;
}

EXPORT short RP1210_CALL RP1210_SendCommand(short nCommandNumber, short nClientID, char* fpchClientCommand,
                                            short nMessageSize) {
  (void)nClientID;
  (void)fpchClientCommand;
  (void)nMessageSize;
  if (nCommandNumber < 0 || nCommandNumber >= kMaxCommands) return ERR_COMMAND_NOT_SUPPORTED;
  return g_commandResults[nCommandNumber];
}

EXPORT void RP1210_CALL RP1210_ReadVersion(char* fpchDLLMajorVersion, char* fpchDLLMinorVersion,
                                           char* fpchAPIMajorVersion, char* fpchAPIMinorVersion) {
  *fpchDLLMajorVersion = '2';
  *fpchDLLMinorVersion = '7';
  *fpchAPIMajorVersion = '3';
  *fpchAPIMinorVersion = '1';
}

#ifndef SCRIPT_RP1210A
EXPORT short RP1210_CALL RP1210_ReadDetailedVersion(short nClientID, char* fpchAPIVersionInfo,
                                                    char* fpchDLLVersionInfo, char* fpchFWVersionInfo) {
  (void)nClientID;
  strcpy(fpchAPIVersionInfo, "3.10");
  strcpy(fpchDLLVersionInfo, "2.7.0");
  strcpy(fpchFWVersionInfo, "script fw");
  return 0;
}

EXPORT short RP1210_CALL RP1210_GetLastErrorMsg(short ErrorCode, int* SubErrorCode, char* fpchDescription,
                                                short nClientID) {
  (void)nClientID;
  if (SubErrorCode != NULL) *SubErrorCode = 0;
  snprintf(fpchDescription, 80, "script last error %d", ErrorCode);
  return 0;
}
#endif

EXPORT short RP1210_CALL RP1210_GetHardwareStatus(short nClientID, char* fpchClientInfo, short nInfoSize,
                                                  short nBlockOnRequest) {
  (void)nClientID;
  (void)nBlockOnRequest;
  if (fpchClientInfo != NULL && nInfoSize > 0) memset(fpchClientInfo, 0, (size_t)nInfoSize);
  return 0;
}

EXPORT short RP1210_CALL RP1210_GetErrorMsg(short ErrorCode, char* fpchDescription) {
  snprintf(fpchDescription, 80, "script text for code %d", ErrorCode);
  return 0;
}
