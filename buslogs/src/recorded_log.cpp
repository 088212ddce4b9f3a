/*
 * Merges a log of CAN frames and, when one lies beside it, its J1708 log into one stream ordered
 * by time. Each of the two sources holds its next frame read ahead; Next hands out the earlier one
 * and refills that source. Open or OpenText must be called before Next. Skip notes and problems
 * are gathered from both readers.
 */
#include "buslogs/recorded_log.h"

#include <algorithm>

#include "buslogs/log_files.h"
#include "platform/platform.h"

namespace buslogs {
namespace {

std::string ProblemText(const std::string& name, const platform::FileProblem& problem,
                        std::uint64_t maxBytes) {
  // The limit is given in MiB only when it is a whole number of them: 67108864 bytes gives "is
  // larger than 64 MiB"; any other limit uses the problem's own text.
  if (problem.kind == platform::FileProblemKind::TooLarge && maxBytes % (1u << 20) == 0) {
    return name + " is larger than " + std::to_string(maxBytes >> 20) + " MiB";
  }
  return name + " " + problem.Text();
}

}  // namespace

void RecordedLog::Source::Fill() {
  ready = reader != nullptr && reader->Next(next);
  if (!ready) return;
  nextLine = reader->FrameLine();
  // Times are kept from going backwards within each frame kind: a CAN frame stamped 5 after one
  // stamped 7 is given 7.
  std::uint64_t& last = lastUs[next.kind == FrameKind::Can ? 0 : 1];
  next.timeUs = std::max(next.timeUs, last);
  last = next.timeUs;
}

bool RecordedLog::Open(const std::string& path, const std::string& shownName, std::string& error,
                       std::uint64_t maxBytes) {
  const std::string j1708Path = J1708LogPathFor(path);
  const std::string j1708Name = J1708LogPathFor(shownName);
  platform::FileProblem problem;
  sources_[0].reader = std::make_unique<LogReader>();
  // The first log must open; its failure is the whole call's failure.
  if (!sources_[0].reader->Open(path, shownName, &problem, maxBytes)) {
    error = ProblemText(shownName, problem, maxBytes);
    return false;
  }
  // The J1708 log is optional, but once it exists it must open as well.
  if (platform::FileExists(j1708Path)) {
    sources_[1].reader = std::make_unique<LogReader>();
    if (!sources_[1].reader->Open(j1708Path, j1708Name, &problem, maxBytes)) {
      error = ProblemText(j1708Name, problem, maxBytes);
      return false;
    }
  }
  // Each source reads its first frame ahead so Next can compare times.
  for (Source& source : sources_) source.Fill();
  return true;
}

void RecordedLog::OpenText(std::string_view log, std::string_view j1708, const std::string& shownName) {
  sources_[0].reader = std::make_unique<LogReader>();
  sources_[0].reader->OpenText(log, shownName);
  if (!j1708.empty()) {
    sources_[1].reader = std::make_unique<LogReader>();
    sources_[1].reader->OpenText(j1708, J1708LogPathFor(shownName));
  }
  for (Source& source : sources_) source.Fill();
}

bool RecordedLog::Next(LogFrame& frame) {
  // Source 0 wins ties: with both next frames at 100 us, the first log's frame comes first.
  std::size_t pick = 0;
  if (!sources_[0].ready) {
    pick = 1;
  } else if (sources_[1].ready && sources_[1].next.timeUs < sources_[0].next.timeUs) {
    pick = 1;
  }
  Source& source = sources_[pick];
  if (!source.ready) return false;
  // Swapping hands the frame out without copying; Fill then reads the following frame into next.
  std::swap(frame, source.next);
  last_ = pick;
  // Saved before Fill, which overwrites nextLine with the line of the frame read ahead.
  lastLine_ = source.nextLine;
  source.Fill();
  return true;
}

void RecordedLog::SkipLast(std::string_view reason) {
  // The source has read one frame ahead: the line counted is that of the frame handed out.
  if (sources_[last_].reader != nullptr) sources_[last_].reader->SkipLine(lastLine_, reason);
}

SkippedLines RecordedLog::Skipped() const {
  SkippedLines all;
  for (const Source& source : sources_) {
    if (source.reader == nullptr) continue;
    const SkippedLines& skipped = source.reader->Skipped();
    // The first source with skips gives the first-skip details; a later one only adds to the
    // count.
    if (skipped.count == 0) continue;
    if (all.count == 0)
      all = skipped;
    else
      all.count += skipped.count;
  }
  return all;
}

// Only the first source with a problem is reported.
std::string RecordedLog::Problem() const {
  for (const Source& source : sources_) {
    if (source.reader != nullptr && source.reader->Problem()) {
      return source.reader->Name() + " " + source.reader->Problem().Text();
    }
  }
  return {};
}

}  // namespace buslogs
