/*
 * Formats status lines into a display sink and printf-style console output, where a null console
 * prints nothing.
 */
#include "report.h"

#include <cstdarg>
#include <string_view>

namespace diag::detail {

void AppendFormatted(DisplaySink& sink, Display display, const char* format, ...) {
  char line[1000];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // A formatting error drops the line; output beyond 999 characters is cut at the buffer's end.
  if (n < 0) return;
  const std::size_t length =
      static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1;
  sink.AppendLine(display, std::string_view(line, length));
}

void ConsolePrint(std::FILE* console, const char* format, ...) {
  if (console == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(console, format, args);
  va_end(args);
}

}  // namespace diag::detail
