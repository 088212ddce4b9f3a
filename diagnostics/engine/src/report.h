#pragma once
// printf-style helpers for the engine's fixed line formats. The format is always one of the
// engine's own literals; outside data only ever arrives as an argument.
#include <cstdio>

#include "diag/sinks.h"

#if defined(__GNUC__) || defined(__clang__)
#define DIAG_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define DIAG_PRINTF_FORMAT(fmt, args)
#endif

namespace diag::detail {

// Formats one line (at most 999 characters) and appends it to `display`.
void AppendFormatted(DisplaySink& sink, Display display, const char* format, ...) DIAG_PRINTF_FORMAT(3, 4);

// Writes to the console stream; does nothing when there is none.
void ConsolePrint(std::FILE* console, const char* format, ...) DIAG_PRINTF_FORMAT(2, 3);

}  // namespace diag::detail
