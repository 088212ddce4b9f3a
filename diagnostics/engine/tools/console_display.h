#pragma once
// The console front end's displays: status lines go to the status stream (standard error), one
// message per line. The message displays are not shown here: the same traces already reach the
// console stream through the trace formatters.
#include <cstdio>
#include <mutex>
#include <string_view>

#include "diag/sinks.h"

namespace kvdiag {

class ConsoleDisplay final : public diag::DisplaySink {
 public:
  explicit ConsoleDisplay(std::FILE* status) : status_(status) {}
  void AppendLine(diag::Display display, std::string_view text) override;

 private:
  std::mutex mutex_;
  std::FILE* status_;
};

}  // namespace kvdiag
