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
 *   VirtualAdapter_GetReplaySkips(nClientID, &skips)
 *     For a client of a replay= device: how many lines of the log (and of the J1708 file read with
 *     it) are not played, because they are damaged or hold frames of another kind (11-bit, remote
 *     or CAN FD frames), and where the first of them is and why. 0 lines for other devices.
 *     Returns 0, ERR_INVALID_CLIENT_ID (129) or ERR_INVALID_COMMAND (144) for a null pointer.
 *       VirtualAdapterReplaySkips s;
 *       if (getSkips(client, &s) == 0 && s.skipped > 0) printf("%llu skipped, first %s\n", s.skipped,
 * s.first); prints for instance "50 skipped, first drive.log line 2: an 11-bit identifier (J1939 frames have
 * 29-bit ones)".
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

typedef struct VirtualAdapterReplaySkips {
  unsigned long long skipped; /* lines of the replayed log that are not played */
  char first[256];            /* "<file> line <n>: <reason>" of the first of them; empty when none */
} VirtualAdapterReplaySkips;

short VirtualAdapter_GetStatistics(short nClientID, VirtualAdapterStatistics* stats);
short VirtualAdapter_GetReplaySkips(short nClientID, VirtualAdapterReplaySkips* skips);
short VirtualAdapter_AdvanceClock(short nDeviceID, unsigned int milliseconds);

typedef short (*fxVirtualAdapter_GetStatistics)(short, VirtualAdapterStatistics*);
typedef short (*fxVirtualAdapter_GetReplaySkips)(short, VirtualAdapterReplaySkips*);
typedef short (*fxVirtualAdapter_AdvanceClock)(short, unsigned int);

#ifdef __cplusplus
}
#endif

#endif /* VIRTUAL_ADAPTER_VIRTUAL_ADAPTER_H */
