/* Test-only controls exported by the RP1210 test drivers besides the RP1210 entry points. Tests
 * fetch them from the bound library (Rp1210Api::library.Symbol) so they reach the very copy of
 * the driver that the binder loaded. */
#ifndef RP1210_TESTS_TEST_DRIVER_H
#define RP1210_TESTS_TEST_DRIVER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Result of every later RP1210_SendMessage, RP1210_SendCommand and RP1210_ClientDisconnect
 * (0 = success, the default). */
void TestDriver_SetResult(short code);
/* The bytes of the last RP1210_SendMessage (at most `size` copied). Returns its length, -1 when
 * nothing was sent. */
int TestDriver_LastMessage(unsigned char* out, int size);
/* The command number (-1 when none) and bytes of the last RP1210_SendCommand. Returns its
 * length, -1 when no command was sent. */
int TestDriver_LastCommand(short* number, unsigned char* out, int size);
/* Calls of RP1210_SendMessage and RP1210_SendCommand together. */
int TestDriver_SendCount(void);
/* What RP1210_GetErrorMsg writes: NULL restores the driver's own text "<driver> text for code
 * <code>"; an empty text makes it write nothing at all. */
void TestDriver_SetErrorText(const char* text);
/* Makes RP1210_GetErrorMsg write `count` letters 'x' and no terminator (0 turns this off). */
void TestDriver_SetErrorFill(int count);
/* A value that lives as long as the loaded copy of the driver (0 after each load). */
void TestDriver_SetMarker(int value);
int TestDriver_Marker(void);

typedef void (*fxTestDriver_SetResult)(short);
typedef int (*fxTestDriver_LastMessage)(unsigned char*, int);
typedef int (*fxTestDriver_LastCommand)(short*, unsigned char*, int);
typedef int (*fxTestDriver_SendCount)(void);
typedef void (*fxTestDriver_SetErrorText)(const char*);
typedef void (*fxTestDriver_SetErrorFill)(int);
typedef void (*fxTestDriver_SetMarker)(int);
typedef int (*fxTestDriver_Marker)(void);

#ifdef __cplusplus
}
#endif

#endif /* RP1210_TESTS_TEST_DRIVER_H */
