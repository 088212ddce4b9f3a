#include "console_display.h"

namespace kvdiag {

void ConsoleDisplay::AppendLine(diag::Display display, std::string_view text) {
  if (display != diag::Display::Status || status_ == nullptr) return;
  std::lock_guard lock(mutex_);
  std::fwrite(text.data(), 1, text.size(), status_);
  // Every message ends a line exactly once, as on the window's displays.
  if (text.empty() || text.back() != '\n') std::fputc('\n', status_);
  std::fflush(status_);
}

}  // namespace kvdiag
