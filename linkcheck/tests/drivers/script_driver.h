/* Controls of the scripted RP1210 driver of the link check tests, exported beside the RP1210 entry
 * points. Tests fetch them from the bound library (Rp1210Api::library.Symbol), so they reach the
 * very copy the binder loaded. Every control applies until the library is unloaded. */
#ifndef LINKCHECK_TESTS_SCRIPT_DRIVER_H
#define LINKCHECK_TESTS_SCRIPT_DRIVER_H

#ifdef __cplusplus
extern "C" {
#endif

/* What RP1210_ClientConnect returns (default 1). */
void ScriptDriver_SetConnectResult(short result);
/* What RP1210_SendCommand returns for `command` (default 0). */
void ScriptDriver_SetCommandResult(short command, short result);
/* What RP1210_ClientDisconnect returns (default 0). */
void ScriptDriver_SetDisconnectResult(short result);
/* Queues one result of RP1210_ReadMessage: a length > 0 with the message's bytes, or a negative
 * error. Once the queue is empty, reads return 0. */
void ScriptDriver_QueueRead(short result, const unsigned char* bytes, int length);
/* The protocol string and device of the last connect, and how many disconnects were made. */
const char* ScriptDriver_LastProtocol(void);
short ScriptDriver_LastDevice(void);
int ScriptDriver_DisconnectCount(void);

typedef void (*fxScriptDriver_SetConnectResult)(short);
typedef void (*fxScriptDriver_SetCommandResult)(short, short);
typedef void (*fxScriptDriver_SetDisconnectResult)(short);
typedef void (*fxScriptDriver_QueueRead)(short, const unsigned char*, int);
typedef const char* (*fxScriptDriver_LastProtocol)(void);
typedef short (*fxScriptDriver_LastDevice)(void);
typedef int (*fxScriptDriver_DisconnectCount)(void);

#ifdef __cplusplus
}
#endif

#endif /* LINKCHECK_TESTS_SCRIPT_DRIVER_H */
