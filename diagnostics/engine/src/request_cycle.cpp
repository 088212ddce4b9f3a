// The request cycle of the request/read thread: identification, faults and totals asked of
// every ECU on both buses.
#include <array>
#include <cstdint>
#include <vector>

#include "diag/j1939.h"
#include "diag/workers.h"
#include "report.h"
#include "rp1210/sends.h"

namespace diag {
namespace {

// Each table keeps a number beside the status line shown for it, so the lines and the sends come
// out in the same order.
struct Request {
  std::uint32_t number;  // PGN or PID
  const char* line;
};

// Destination of the requests in the global table; the per-ECU requests put the ECU's own address
// there instead.
constexpr std::uint8_t kGlobalAddress = 255;

// Sent on each cycle while the J1939 client is open and a source address is claimed. All the
// status lines are appended first, then the requests go out in the same order.
constexpr Request kGlobalJ1939Requests[] = {
    {65260, "Requesting J1939 PGN 65260 (VIN                   ) from all J1939 ECUs."},
    {64965, "Requesting J1939 PGN 64965 (ECU Information       ) from all J1939 ECUs."},
    {65242, "Requesting J1939 PGN 65242 (Software Info         ) from all J1939 ECUs."},
    {65259, "Requesting J1939 PGN 65259 (Component ID Info     ) from all J1939 ECUs."},
    {65226, "Requesting J1939 PGN 65226 (DM1 - Active Faults   ) from all J1939 ECUs."},
    {65227, "Requesting J1939 PGN 65227 (DM2 - Inactive Faults ) from all J1939 ECUs."},
    {65255, "Requesting J1939 PGN 65255 (Vehicle Hours         ) from all J1939 ECUs."},
    {65253, "Requesting J1939 PGN 65253 (Engine Hours          ) from all J1939 ECUs."},
    {65244, "Requesting J1939 PGN 65244 (Idle Hours/Fuel       ) from all J1939 ECUs."},
    {65217, "Requesting J1939 PGN 65217 (HR-Odometer           ) from all J1939 ECUs."},
    {65248, "Requesting J1939 PGN 65248 (Odometer              ) from all J1939 ECUs."},
    {65257, "Requesting J1939 PGN 65257 (Total Fuel Used       ) from all J1939 ECUs."},
    {65276, "Requesting J1939 PGN 65276 (Fuel Level            ) from all J1939 ECUs."},
    {65266, "Requesting J1939 PGN 65266 (Fuel Economy, Liquid  ) from all J1939 ECUs"},
    {65101, "Requesting J1939 PGN 65101 (Avg Fuel Economy      ) from all J1939 ECUs."},
};

// The per-ECU lines end with the address: "<prefix><address>)."
constexpr Request kDirectJ1939Requests[] = {
    {65260, "Requesting J1939 PGN 65260 (VIN              ) from J1939 ECU ("},
    {64965, "Requesting J1939 PGN 64965 (ECU Information  ) from J1939 ECU ("},
    {65242, "Requesting J1939 PGN 65242 (Software Info    ) from J1939 ECU ("},
    {65259, "Requesting J1939 PGN 65259 (Component ID Info) from J1939 ECU ("},
    {65226, "Requesting J1939 PGN 65226 (DM1              ) from J1939 ECU ("},
    {65227, "Requesting J1939 PGN 65227 (DM2              ) from J1939 ECU ("},
};

// Sent on each cycle while the J1708 client is open, whether or not J1939 sent anything; no
// address claim gates them.
constexpr Request kJ1587Requests[] = {
    {194, "Requesting J1587 PID 194 (Fault Codes           ) from all J1587 ECUs."},
    {233, "Requesting J1587 PID 233 (Unit Number           ) from all J1587 ECUs."},
    {234, "Requesting J1587 PID 234 (Software ID           ) from all J1587 ECUs."},
    {237, "Requesting J1587 PID 237 (VIN                   ) from all J1587 ECUs."},
    {243, "Requesting J1587 PID 243 (Component Info        ) from all J1587 ECUs."},
    {245, "Requesting J1587 PID 245 (Odometer              ) from all J1587 ECUs."},
    {244, "Requesting J1587 PID 244 (Trip Odometer         ) from all J1587 ECUs."},
    {250, "Requesting J1587 PID 250 (Total Fuel Used       ) from all J1587 ECUs."},
    {182, "Requesting J1587 PID 182 (Total Trip Fuel Used  ) from all J1587 ECUs."},
    {236, "Requesting J1587 PID 236 (Total Idle Fuel Used  ) from all J1587 ECUs."},
    {96, "Requesting J1587 PID  96 (Fuel Level            ) from all J1587 ECUs."},
    {38, "Requesting J1587 PID  38 (Right Side Fuel Level ) from all J1587 ECUs."},
    {184, "Requesting J1587 PID 184 (Instant Fuel Econ     ) from all J1587 ECUs."},
    {185, "Requesting J1587 PID 185 (Average Fuel Econ     ) from all J1587 ECUs."},
    {246, "Requesting J1587 PID 246 (Vehicle Hours         ) from all J1587 ECUs."},
    {247, "Requesting J1587 PID 247 (Engine Hours          ) from all J1587 ECUs."},
    {235, "Requesting J1587 PID 235 (Engine Idle Hours     ) from all J1587 ECUs."},
    {158, "Requesting J1587 PID 158 (Bat Voltage - Switched) from all J1587 ECUs."},
    {167, "Requesting J1587 PID 167 (Alternator Voltage    ) from all J1587 ECUs."},
    {168, "Requesting J1587 PID 168 (Battery Potential     ) from all J1587 ECUs."},
};

// Every sixth cycle addresses each known J1939 ECU directly.
constexpr std::uint16_t kDirectCycle = 5;

}  // namespace

// One pass sends the J1939 global requests, then on every sixth pass the direct requests to each
// ECU in the store's source list, then the J1587 requests. Each client id is read once into a
// local, so every send of the pass uses the same id.
void DiagnosticWorkers::RequestCycle() {
  EngineContext& c = context_;
  std::FILE* console = c.TraceStream();
  const int j1939 = c.j1939Client;
  // With no claimed address nothing is sent on J1939, and the cycle counter does not advance
  // either.
  if (j1939 != kNoClient && c.addressClaimed) {
    for (const Request& r : kGlobalJ1939Requests) c.display.AppendLine(Display::Status, r.line);
    for (const Request& r : kGlobalJ1939Requests) {
      rp1210::SendJ1939Request(c.api, j1939, r.number, console, nullptr, c.toolSourceAddress, kGlobalAddress);
    }
    // Pre-increment: a counter of 5 becomes 6, passes the test and is reset to 0, so the five
    // passes in between skip the direct requests.
    if (++c.cycleCounter > kDirectCycle) {
      c.cycleCounter = 0;
      // The source list is copied under the J1939 lock, so the sends below run without holding
      // that lock.
      std::vector<std::uint8_t> sources;
      WithBusLock(c, c.j1939Lock, "ECU list", [&] {
        ListJ1939Sources(*c.store);
        const auto list = c.store->j1939Sources.view();
        sources.assign(list.begin(), list.end());
      });
      for (std::uint8_t address : sources) {
        for (const Request& r : kDirectJ1939Requests) {
          // The address closes the line's open parenthesis; for ECU 0 and the VIN entry the line
          // ends "from J1939 ECU (0).".
          detail::AppendFormatted(c.display, Display::Status, "%s%d).", r.line, address);
        }
        for (const Request& r : kDirectJ1939Requests) {
          // Sent to the same address the status lines named, in the table's order.
          rp1210::SendJ1939Request(c.api, j1939, r.number, console, nullptr, c.toolSourceAddress, address);
        }
      }
    }
  }
  const int j1587 = c.j1587Client;
  if (j1587 != kNoClient) {
    for (const Request& r : kJ1587Requests) c.display.AppendLine(Display::Status, r.line);
    for (const Request& r : kJ1587Requests) {
      // J1587 requests carry the tool's MID rather than the J1939 source address; the number is
      // narrowed to int for the send.
      rp1210::SendJ1587Request(c.api, j1587, static_cast<int>(r.number), console, nullptr, c.toolMid);
    }
  }
}

}  // namespace diag
