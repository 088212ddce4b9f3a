/* The two entry points every flash-download library exports, looked up by these names, and the
 * progress function the updater hands over. Plain C, so a library can be written in either
 * language. */
#ifndef FIRMWARE_FLASH_ABI_H
#define FIRMWARE_FLASH_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RLX_INITIALIZE_COMMUNICATION "InitializeCommunication"
#define RLX_BEGIN_DOWNLOAD "BeginDownload"

/* Progress on the scale 0 to 100; a library calls it from whatever thread it writes on. */
typedef void (*RlxProgressFunction)(int32_t position);

/* port: 0 for USB adapters, the COM port number for serial ones. 0 = connection ready. */
typedef int32_t (*RlxInitializeCommunication)(int32_t port, RlxProgressFunction progress);

/* firmwarePath: full path of a Motorola S-record file; updateTag: "_UP30_ MM/DD/YY".
 * 0 = firmware written. */
typedef int32_t (*RlxBeginDownload)(const char* firmwarePath, const char* updateTag);

#ifdef __cplusplus
}
#endif

#endif
