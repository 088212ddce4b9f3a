#pragma once
// Bus traces: one header line with the decoded addressing fields, then the data bytes in
// hexadecimal. Each trace operation clears `text` first and writes the same text to `primary`
// (standard output when null), to `secondary` when given, and into `text` (at most textSize-1
// characters kept, always terminated; `text` may be null). Messages are in the RP1210 read
// (Rx) or send (Tx) layout; a length too short for the layout's header is traced as far as it
// goes and never read past.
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
