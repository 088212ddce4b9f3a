/* Extra entry points of the virtual adapter driver, beside the RP1210 ones.
 *
 * Look them up with dlsym on the same library as the RP1210 functions. They exist only in the
 * virtual adapter; a program must not require them from other drivers.
 *
 *   VirtualAdapter_GetStatistics(nClientID, &stats)
 *     Fills `stats` for a connected client. Returns 0, ERR_INVALID_CLIENT_ID (129) for a client id
 *     that is not connected, or ERR_INVALID_COMMAND (144) for a null pointer.
 *     Example, counting what a reader lost on a flood=RATE device:
 *       VirtualAdapterStatistics s;
 *       if (getStats(client, &s) == 0) printf("%llu produced, %llu dropped\n", s.produced, s.dropped);
 *     Every message produced on the device's bus while the client is connected is either queued
 *     for it (`queued`, when it passes the client's filters) or not; `dropped` counts those that
 *     did not fit in the client's receive queue, `tooLong` those discarded because a read buffer
 *     was too small for them.
 *
 *   VirtualAdapter_AdvanceClock(nDeviceID, milliseconds)
 *     Only for devices whose DeviceParams say clock=manual: moves the device's simulated time on
 *     by `milliseconds` and produces, on the calling thread, everything that falls due (in time
 *     order, with the simulated time stamps). Tests use it to run seconds or hours of a truck
 *     without waiting. Returns 0, ERR_INVALID_DEVICE (134) when no client is connected to that
 *     device, or ERR_COMMAND_NOT_SUPPORTED (143) when the device runs on the real clock. */
#ifndef VIRTUAL_ADAPTER_VIRTUAL_ADAPTER_H
#define VIRTUAL_ADAPTER_VIRTUAL_ADAPTER_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VirtualAdapterStatistics {
  unsigned long long produced; /* messages produced on the client's bus since the client connected */
  unsigned long long queued;   /* messages put into the client's receive queue */
  unsigned long long read;     /* messages the client has read */
  unsigned long long dropped;  /* messages lost because the receive queue was full */
  unsigned long long tooLong;  /* messages discarded because the read buffer was too small */
  unsigned long long sent;     /* messages the client has sent */
} VirtualAdapterStatistics;

short VirtualAdapter_GetStatistics(short nClientID, VirtualAdapterStatistics* stats);
short VirtualAdapter_AdvanceClock(short nDeviceID, unsigned int milliseconds);

typedef short (*fxVirtualAdapter_GetStatistics)(short, VirtualAdapterStatistics*);
typedef short (*fxVirtualAdapter_AdvanceClock)(short, unsigned int);

#ifdef __cplusplus
}
#endif

#endif /* VIRTUAL_ADAPTER_VIRTUAL_ADAPTER_H */
