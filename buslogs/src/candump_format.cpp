// candump logs: "(1622547830.084000) can0 18FEEE00#7E57202EFFFFFFFF", with j1708 lines
// ("(1622547830.090000) j1708 80 54 64 BE 0D FD") beside the CAN lines or in a file of their own.
#include "buslogs/candump.h"
#include "buslogs/j1708_line.h"
#include "buslogs/log_format.h"
#include "text.h"

namespace buslogs {
namespace {

class CandumpParser final : public LineParser {
 public:
  LineKind Parse(std::string_view line, LogFrame& frame, std::string_view& whyNot) override {
    std::string_view canReason;
    if (ParseCandumpLine(line, frame, &canReason)) return LineKind::Frame;
    if (text::IsBlankLine(line)) return LineKind::Other;
    std::string_view j1708Reason;
    switch (ParseJ1708Line(line, frame, &j1708Reason)) {
      case J1708LineResult::Ok:
        return LineKind::Frame;
      case J1708LineResult::Bad:
        whyNot = j1708Reason;
        return LineKind::Skipped;
      case J1708LineResult::NotJ1708:
        break;
    }
    whyNot = canReason;
    return LineKind::Skipped;
  }
};

}  // namespace

bool RecognisesCandump(std::span<const std::string> firstLines) {
  return !firstLines.empty() && text::Trimmed(firstLines.front()).starts_with('(');
}

std::unique_ptr<LineParser> CreateCandumpParser() {
  return std::make_unique<CandumpParser>();
}

}  // namespace buslogs
