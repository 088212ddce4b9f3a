// Ready-made RP1210 commands and requests.
#include "rp1210/sends.h"

#include <array>
#include <thread>

#include "output.h"
#include "rp1210/errors.h"
#include "rp1210/trace.h"

namespace rp1210 {
namespace {

constexpr unsigned char kJ1587ToolMid = 172;
constexpr unsigned char kJ1587PidRequest = 0;
constexpr unsigned char kJ1587PidClearCounts = 195;
constexpr unsigned char kJ1587Priority = 8;
constexpr unsigned char kJ1939RequestPriority = 6;
// PGN 59904 is the J1939 request PGN, and 65228 is DM3, which is requested here to clear
// previously active codes.
constexpr std::uint32_t kPgnRequest = 59904;
constexpr std::uint32_t kPgnDm3 = 65228;
// A text for the trace of a request that nobody reads back.
constexpr std::size_t kScratchTextSize = 1000;

// Takes one byte of a value: Byte(59904) is 0, Byte(59904, 8) is 234 and Byte(59904, 16) is 0.
constexpr unsigned char Byte(std::uint32_t value, int shift = 0) {
  return static_cast<unsigned char>((value >> shift) & 0xFF);
}

// Sends the whole array, N bytes long, and gives ERR_DLL_NOT_INITIALIZED when the library's send
// function was not loaded.
template <std::size_t N>
short SendMessage(const Rp1210Api& api, int clientId, std::array<unsigned char, N>& message) {
  if (api.RP1210_SendMessage == nullptr) return ERR_DLL_NOT_INITIALIZED;
  return api.RP1210_SendMessage(static_cast<short>(clientId), reinterpret_cast<char*>(message.data()),
                                static_cast<short>(N), 0, 0);
}

short SendCommand(const Rp1210Api& api, int command, int clientId, unsigned char* buffer, int size) {
  if (api.RP1210_SendCommand == nullptr) return ERR_DLL_NOT_INITIALIZED;
  return api.RP1210_SendCommand(static_cast<short>(command), static_cast<short>(clientId),
                                reinterpret_cast<char*>(buffer), static_cast<short>(size));
}

// A J1939 request (PGN 59904) in the RP1210 send layout.
std::array<unsigned char, 9> J1939Request(std::uint32_t requestedPgn, int source, int destination) {
  // The layout is the request PGN low byte first, then priority, source and destination, then the
  // requested PGN low byte first. For 65228 that last part is 204, 254, 0.
  return {Byte(kPgnRequest),
          Byte(kPgnRequest, 8),
          Byte(kPgnRequest, 16),
          kJ1939RequestPriority,
          Byte(static_cast<std::uint32_t>(source)),
          Byte(static_cast<std::uint32_t>(destination)),
          Byte(requestedPgn),
          Byte(requestedPgn, 8),
          Byte(requestedPgn, 16)};
}

// Sends a J1939 message and traces it, or reports the failure, into `text`.
template <std::size_t N>
int SendJ1939(const Rp1210Api& api, int clientId, std::array<unsigned char, N>& message, std::FILE* primary,
              std::FILE* secondary, char* text, std::size_t textSize) {
  // Returns 0 after reporting the error, or 1 after tracing the sent bytes.
  const short result = SendMessage(api, clientId, message);
  if (result != 0) {
    FormatRp1210Error(api, "RP1210_SendMessage", result, primary, secondary, text, textSize);
    return 0;
  }
  TraceJ1939Tx(clientId, primary, secondary, message.data(), static_cast<int>(N), text, textSize);
  return 1;
}

// Traces a J1708 message that went out, or reports why it did not, into `text`.
template <std::size_t N>
int ReportJ1708(const Rp1210Api& api, int clientId, short result, const std::array<unsigned char, N>& message,
                std::FILE* primary, std::FILE* secondary, char* text, std::size_t textSize) {
  if (result != 0) {
    FormatRp1210Error(api, "RP1210_SendMessage", result, primary, secondary, text, textSize);
    return 0;
  }
  TraceJ1708Tx(clientId, primary, secondary, message.data(), static_cast<int>(N), true, text, textSize);
  return 1;
}

}  // namespace

void DefaultSleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

int SetAllFiltersToPass(const Rp1210Api& api, int clientId, std::FILE* primary, std::FILE* secondary,
                        char* text, std::size_t textSize) {
  // Building the Output empties `text` before anything is sent, so a failure leaves only the error
  // report in it.
  detail::Output out(primary, secondary, text, textSize);
  // The command carries no data; drivers still get a valid pointer.
  unsigned char none[1] = {0};
  const short result = SendCommand(api, RP1210_Set_All_Filters_States_to_Pass, clientId, none, 0);
  if (result != 0) {
    FormatRp1210Error(api, "RP1210_Set_All_Filters_States_to_Pass", result, primary, secondary, text,
                      textSize);
    return 0;
  }
  out.Write("\nRP1210_Set_All_Filters_States_to_Pass - SUCCESS\n\n");
  return 1;
}

int ProtectJ1939Address(const Rp1210Api& api, int clientId, int address, std::FILE* primary,
                        std::FILE* secondary, char* text, std::size_t textSize, ErrorReportStyle style) {
  // The address goes in byte 0, the tool's NAME from byte 1 on, and the blocking flag in byte 9.
  std::array<unsigned char, 10> command{};
  command[0] = Byte(static_cast<std::uint32_t>(address));
  for (std::size_t i = 0; i < sizeof kToolJ1939Name; ++i) command[1 + i] = kToolJ1939Name[i];
  command[9] = 0;  // block until the claim is done
  const short result = SendCommand(api, RP1210_Protect_J1939_Address, clientId, command.data(),
                                   static_cast<int>(command.size()));
  if (result != 0) {
    FormatRp1210Error(api, "Protect_J1939_Address", result, primary, secondary, text, textSize, style);
    return 0;
  }
  // The success line goes to the streams only; `text` is not touched on success.
  detail::Output out(primary, secondary, nullptr, 0);
  out.Write("RP1210_SendCommand(\"Protect_J1939_Address\") OK \n");
  return 1;
}

int SendJ1939Request(const Rp1210Api& api, int clientId, std::uint32_t requestedPgn, std::FILE* primary,
                     std::FILE* secondary, int sourceAddress, int destinationAddress) {
  auto message = J1939Request(requestedPgn, sourceAddress, destinationAddress);
  // The trace lands in a local buffer that is thrown away, so only the streams keep it.
  std::array<char, kScratchTextSize> text{};
  return SendJ1939(api, clientId, message, primary, secondary, text.data(), text.size());
}

int SendJ1587Request(const Rp1210Api& api, int clientId, int requestedPid, std::FILE* primary,
                     std::FILE* secondary, int mid) {
  // The message is priority, the sending MID, PID 0 (the request PID), and the PID asked for.
  std::array<unsigned char, 4> message = {kJ1587Priority, Byte(static_cast<std::uint32_t>(mid)),
                                          kJ1587PidRequest, Byte(static_cast<std::uint32_t>(requestedPid))};
  const short result = SendMessage(api, clientId, message);
  std::array<char, kScratchTextSize> text{};
  return ReportJ1708(api, clientId, result, message, primary, secondary, text.data(), text.size());
}

int ClearJ1587Codes(const Rp1210Api& api, int clientId, int targetMid, std::FILE* primary,
                    std::FILE* secondary, char* text, std::size_t textSize, const SleepFunction& sleep) {
  // Count byte 3, then the target MID and a code whose top bits (10) clear every code of it.
  std::array<unsigned char, 7> message = {kJ1587Priority,
                                          kJ1587ToolMid,
                                          kJ1587PidClearCounts,
                                          3,
                                          Byte(static_cast<std::uint32_t>(targetMid)),
                                          0,
                                          0x80};
  // The pause follows every send, failed or not, before the result is reported.
  const short result = SendMessage(api, clientId, message);
  // Gives the ECU time to act before the next clear goes out on the slow bus.
  if (sleep) sleep(std::chrono::milliseconds(100));
  return ReportJ1708(api, clientId, result, message, primary, secondary, text, textSize);
}

int ClearJ1939PreviouslyActive(const Rp1210Api& api, int clientId, int destinationAddress, std::FILE* primary,
                               std::FILE* secondary, char* text, std::size_t textSize, int sourceAddress) {
  // A request for DM3 sent to the destination address.
  auto message = J1939Request(kPgnDm3, sourceAddress, destinationAddress);
  return SendJ1939(api, clientId, message, primary, secondary, text, textSize);
}

}  // namespace rp1210
