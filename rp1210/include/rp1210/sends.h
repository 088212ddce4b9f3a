#pragma once
// Ready-made RP1210 commands and requests. Each reports a failure with FormatRp1210Error and, on
// success, traces what it sent. Streams: `primary` (standard output when null), `secondary`
// (may be null). A table without the entry point needed (nothing bound) is not called: the
// operation fails and reports ERR_DLL_NOT_INITIALIZED.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "rp1210/api.h"
#include "rp1210/errors.h"

namespace rp1210 {

// J1939 NAME claimed by the tool with Protect_J1939_Address (byte 1 of the command first).
inline constexpr unsigned char kToolJ1939Name[8] = {0x00, 0x00, 0x60, 0x01, 0x00, 0x81, 0x00, 0x00};

using SleepFunction = std::function<void(std::chrono::milliseconds)>;
void DefaultSleep(std::chrono::milliseconds duration);

// Command 3. Returns 1 on success, 0 on failure.
int SetAllFiltersToPass(const Rp1210Api& api, int clientId, std::FILE* primary, std::FILE* secondary,
                        char* text, std::size_t textSize);
// Command 19 for `address` with the tool's NAME, blocking until the claim is done. 1 success, 0 failure.
// Success is written to the streams only (`text` is left as it was); `style` is the error
// report's (LCT passes ErrorReportStyle::LinkCheck).
int ProtectJ1939Address(const Rp1210Api& api, int clientId, int address, std::FILE* primary,
                        std::FILE* secondary, char* text, std::size_t textSize,
                        ErrorReportStyle style = ErrorReportStyle::Diagnostics);
// J1939 request (PGN 59904, priority 6) for `requestedPgn`. 1 when sent, 0 when the send failed.
int SendJ1939Request(const Rp1210Api& api, int clientId, std::uint32_t requestedPgn, std::FILE* primary,
                     std::FILE* secondary, int sourceAddress, int destinationAddress);
// J1587 parameter request (priority 8, PID 0) for `requestedPid`. 1 when sent, 0 when it failed.
int SendJ1587Request(const Rp1210Api& api, int clientId, int requestedPid, std::FILE* primary,
                     std::FILE* secondary, int mid);
// J1587 PID 195 "clear all codes" to `targetMid` from MID 172, then a 100 ms pause whatever the
// result. The trace or error report is left in `text` for the J1587 message display.
int ClearJ1587Codes(const Rp1210Api& api, int clientId, int targetMid, std::FILE* primary,
                    std::FILE* secondary, char* text, std::size_t textSize,
                    const SleepFunction& sleep = DefaultSleep);
// J1939 request of PGN 65228 (DM3, clear previously active codes) from `sourceAddress` (the
// address the tool claimed, 249 unless another tool holds it) to `destinationAddress`. The trace
// or error report is left in `text` for the J1939 message display.
int ClearJ1939PreviouslyActive(const Rp1210Api& api, int clientId, int destinationAddress, std::FILE* primary,
                               std::FILE* secondary, char* text, std::size_t textSize,
                               int sourceAddress = 249);

}  // namespace rp1210
