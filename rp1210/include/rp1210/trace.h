#pragma once
// Bus traces: one header line with the decoded addressing fields, then the data bytes in
// hexadecimal. Each trace operation clears `text` first and writes the same text to `primary`
// (standard output when null), to `secondary` when given, and into `text` (at most textSize-1
// characters kept, always terminated; `text` may be null; what does not fit is dropped, the
// streams still get the whole trace). Messages are in the RP1210 read (Rx) or send (Tx) layout.
//
//   Rx J1939 TS=[       100] Chan=[ 1] EB=[off] PGN=[65226|0xFECA] PF=[0xFE|254]
//     PS=[PDU2-GE|0xCA|202] HOW=[N/A] P=[6] SRC=[  0] DST=[255] DL=[   8]      (one line)
//   \tDATA-HEX[FF][FF][00][00][00][00][FF][FF]
//
// DL is the length less the layout's header. J1939: PF <= 239 is "PDU1-DS", else "PDU2-GE";
// HOW is "N/A" for 8 data bytes or fewer, else "BAM" (how/priority bit 7 set) or "RTS"; P is
// how/priority & 7. J1708: unless `noChecksum`, the last data byte is shown as the checksum,
// "CSUM[XX]" in Rx traces and "CSUM[0xXX]" in Tx traces.
//
// Nothing is read at or past `length` (a null message or a negative length counts as 0): header
// fields the message is too short to hold show as 0, DL is never below 0, and a J1708 message
// without data bytes shows no checksum.
#include <cstddef>
#include <cstdio>

namespace rp1210 {

void TraceJ1708Rx(int clientId, std::FILE* primary, std::FILE* secondary, const unsigned char* message,
                  int length, bool noChecksum, bool echoOn, char* text, std::size_t textSize);
void TraceJ1708Tx(int clientId, std::FILE* primary, std::FILE* secondary, const unsigned char* message,
                  int length, bool noChecksum, char* text, std::size_t textSize);
void TraceJ1939Rx(int clientId, std::FILE* primary, std::FILE* secondary, const unsigned char* message,
                  int length, bool echoOn, char* text, std::size_t textSize);
void TraceJ1939Tx(int clientId, std::FILE* primary, std::FILE* secondary, const unsigned char* message,
                  int length, char* text, std::size_t textSize);

// A stream that swallows everything, for callers that want no console output.
std::FILE* DiscardStream();

}  // namespace rp1210
