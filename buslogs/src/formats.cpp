#include <array>

#include "buslogs/log_format.h"

namespace buslogs {
namespace {

// Candump last: it is also the fallback for a file no format recognises.
constexpr std::array<LogFormat, 3> kFormats{{
    {"asc", "Vector ASC log", &RecognisesAsc, &CreateAscParser},
    {"trc", "PEAK TRC trace", &RecognisesTrc, &CreateTrcParser},
    {"candump", "candump log", &RecognisesCandump, &CreateCandumpParser},
}};

}  // namespace

std::span<const LogFormat> LogFormats() {
  return kFormats;
}

const LogFormat* FindLogFormat(std::string_view name) {
  for (const LogFormat& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

const LogFormat& DetectLogFormat(std::span<const std::string> firstLines) {
  for (const LogFormat& format : kFormats) {
    if (format.recognises(firstLines)) return format;
  }
  return *FindLogFormat("candump");
}

}  // namespace buslogs
