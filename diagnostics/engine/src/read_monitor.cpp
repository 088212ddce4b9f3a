/*
 * Reports read errors for one bus, folding repeats of a code into bursts. The first error of a
 * burst is shown at once; later ones less than a second after the previous one are only counted,
 * and a summary follows when Poll sees a quiet second, when a later error comes too late, or at
 * Finish. Loss codes also drive loss reports, using the adapter's count when lostCount_ yields one
 * and otherwise the number of loss notices. The counters use atomic adds, so Summary can read
 * them.
 */
#include "diag/read_monitor.h"

#include <array>
#include <iterator>
#include <utility>

#include "report.h"
#include "rp1210/errors.h"

namespace diag {
namespace {

constexpr std::int64_t kBurstQuietMs = 1000;
constexpr std::int64_t kCountPeriodMs = 1000;
constexpr std::int64_t kLossRepeatMs = 5000;

// The driver's own text for a code; empty when it has none.
std::string DriverText(const rp1210::Rp1210Api& api, int code) {
  // A null function pointer gives empty text; the last byte is forced to NUL in case the driver
  // fills all 100 bytes.
  if (api.RP1210_GetErrorMsg == nullptr) return {};
  std::array<char, 100> text{};
  api.RP1210_GetErrorMsg(static_cast<short>(code), text.data());
  text.back() = '\0';
  return text.data();
}

// "ERR_RX_QUEUE_FULL (139)", or "code 203" for a code without an RP1210 name.
std::string CodeLabel(int code) {
  if (const char* name = rp1210::Rp1210ErrorName(code))
    return std::string(name) + " (" + std::to_string(code) + ")";
  return "code " + std::to_string(code);
}

}  // namespace

ReadMonitor::ReadMonitor(std::string bus, DisplaySink& display, const rp1210::Rp1210Api& api)
    : bus_(std::move(bus)), display_(display), api_(api) {}

void ReadMonitor::Reset(LostCountFunction lostCount) {
  lostCount_ = std::move(lostCount);
  read_ = 0;
  errors_ = 0;
  lossNotices_ = 0;
  lost_ = 0;
  lostCounted_ = false;
  bursts_.clear();
  nextCountMs_ = 0;
  reportedLoss_ = 0;
  lastLossReportMs_.reset();
}

void ReadMonitor::OnError(int code, std::int64_t nowMs) {
  errors_.fetch_add(1, std::memory_order_relaxed);
  if (rp1210::IsLossCode(code)) lossNotices_.fetch_add(1, std::memory_order_relaxed);
  // Quiet time is measured from the previous repeat. Code 139 at 0 ms starts a burst; errors at
  // 400 and 900 ms make repeats 2; at 2500 ms, 1600 ≥ 1000, so the burst ends with "repeated 2
  // more times" and a new burst is reported.
  if (auto burst = bursts_.find(code); burst != bursts_.end()) {
    if (nowMs - burst->second.lastMs < kBurstQuietMs) {
      ++burst->second.repeats;
      burst->second.lastMs = nowMs;
      return;
    }
    EndBurst(burst, nowMs);
  }
  StartBurst(code, nowMs);
}

void ReadMonitor::StartBurst(int code, std::int64_t nowMs) {
  bursts_[code] = Burst{nowMs, 0};
  detail::AppendFormatted(display_, Display::Status, "%s read error: %s \"%s\"; reading goes on.",
                          bus_.c_str(), CodeLabel(code).c_str(), DriverText(api_, code).c_str());
  // Forced (now = true), so a loss is shown at once regardless of the 5 s repeat limit.
  if (rp1210::IsLossCode(code)) ReportLossIfGrown(nowMs, true);
}

std::map<int, ReadMonitor::Burst>::iterator ReadMonitor::EndBurst(std::map<int, Burst>::iterator burst,
                                                                  std::int64_t nowMs) {
  // Code and repeats are copied before the erase invalidates the entry; the returned iterator lets
  // Poll and Finish erase while looping.
  const int code = burst->first;
  const std::uint64_t repeats = burst->second.repeats;
  const auto next = bursts_.erase(burst);
  if (repeats > 0) {
    detail::AppendFormatted(display_, Display::Status, "%s read error %s repeated %llu more %s.",
                            bus_.c_str(), CodeLabel(code).c_str(), static_cast<unsigned long long>(repeats),
                            repeats == 1 ? "time" : "times");
  }
  if (rp1210::IsLossCode(code)) ReportLossIfGrown(nowMs, true);
  return next;
}

void ReadMonitor::Poll(std::int64_t nowMs) {
  for (auto burst = bursts_.begin(); burst != bursts_.end();) {
    burst = nowMs - burst->second.lastMs >= kBurstQuietMs ? EndBurst(burst, nowMs) : std::next(burst);
  }
  // Once per second a loss check runs that may be held back by the 5 s limit.
  if (nowMs >= nextCountMs_) {
    nextCountMs_ = nowMs + kCountPeriodMs;
    ReportLossIfGrown(nowMs, false);
  }
}

void ReadMonitor::Finish(std::int64_t nowMs) {
  for (auto burst = bursts_.begin(); burst != bursts_.end();) burst = EndBurst(burst, nowMs);
  ReportLossIfGrown(nowMs, true);
}

void ReadMonitor::ReportLossIfGrown(std::int64_t nowMs, bool now) {
  std::optional<std::uint64_t> counted;
  if (lostCount_) counted = lostCount_();
  if (counted) {
    lost_ = *counted;
    lostCounted_ = true;
  }
  const std::uint64_t notices = lossNotices_;
  const std::uint64_t measure = counted ? *counted : notices;
  // Only growth is reported. An unforced check within 5 s of the last report waits without marking
  // the value reported: 3 notices reported at 10,000 ms and a 4th seen at 12,000 ms are shown at
  // the 15,000 ms poll.
  if (measure <= reportedLoss_) return;
  if (!now && lastLossReportMs_ && nowMs - *lastLossReportMs_ < kLossRepeatMs) return;
  reportedLoss_ = measure;
  lastLossReportMs_ = nowMs;
  if (counted) {
    detail::AppendFormatted(display_, Display::Status,
                            "%s messages lost: %llu since connecting (the adapter's count).", bus_.c_str(),
                            static_cast<unsigned long long>(measure));
  } else {
    detail::AppendFormatted(display_, Display::Status,
                            "%s messages lost: the adapter reported a loss %llu %s; it gives no count.",
                            bus_.c_str(), static_cast<unsigned long long>(measure),
                            measure == 1 ? "time" : "times");
  }
}

ReadSummary ReadMonitor::Summary() const {
  ReadSummary summary;
  summary.read = read_;
  summary.errors = errors_;
  summary.lossNotices = lossNotices_;
  // lost stays at its default unless the adapter ever gave a count.
  if (lostCounted_) summary.lost = lost_.load();
  return summary;
}

}  // namespace diag
