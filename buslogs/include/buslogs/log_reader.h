#pragma once
// A log read frame by frame, whatever its format: the format told from its first lines (never
// from its name), every line numbered, and every line that holds no frame to play counted, with
// the first one's place and reason. One line is held at a time, so memory does not grow with the
// log.
//
// Example:
//   buslogs::LogReader reader;
//   platform::FileProblem problem;
//   if (!reader.Open(path, "drive.asc", &problem)) return "drive.asc " + problem.Text();
//   buslogs::LogFrame frame;
//   while (reader.Next(frame)) Play(frame);
//   if (reader.Skipped().count > 0) Say(reader.Skipped().First());
// and the same with RecordedLog for a log and the J1708 file beside it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "buslogs/frame.h"
#include "buslogs/log_format.h"
#include "buslogs/skipped_lines.h"
#include "platform/regular_file.h"

namespace buslogs {

// Lines longer than this are cut there and skipped (no format has lines near it).
inline constexpr std::size_t kMaxLogLine = 4096;

class LogReader {
 public:
  LogReader() = default;
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;

  // Opens a regular file of at most `maxBytes` (a FIFO, device or folder is refused without
  // waiting); `shownName` names it in the reports. False with `problem` filled when it cannot be
  // opened or its first lines cannot be read.
  bool Open(const std::string& path, std::string shownName, platform::FileProblem* problem = nullptr,
            std::uint64_t maxBytes = platform::kNoSizeLimit);
  // A log held in memory (tests, fuzzing); `text` must outlive the reader. `format`, when given,
  // is used instead of the one the first lines tell.
  void OpenText(std::string_view text, std::string shownName, const LogFormat* format = nullptr);

  // The next frame; false at the end of the log or when a read fails part way (Problem()).
  bool Next(LogFrame& frame);
  // The line of the frame Next() gave last (lines count from 1).
  std::uint64_t FrameLine() const { return frameLine_; }
  // The caller cannot play the frame of line `line`: the line is counted as skipped.
  void SkipLine(std::uint64_t line, std::string_view reason) { skipped_.Note(name_, line, reason); }

  const LogFormat& Format() const { return *format_; }
  const SkippedLines& Skipped() const { return skipped_; }
  const platform::FileProblem& Problem() const { return problem_; }
  const std::string& Name() const { return name_; }

 private:
  bool ReadLine(std::string& line, bool& cut);
  void Recognise(const LogFormat* format = nullptr);

  std::string name_;
  platform::RegularFile file_;
  std::unique_ptr<platform::LineReader> lines_;
  std::string_view text_;  // OpenText's log, what is left of it
  bool fromText_ = false;
  std::vector<std::string> ahead_;  // lines read to tell the format, still to be parsed
  std::vector<bool> aheadCut_;
  std::size_t aheadNext_ = 0;
  const LogFormat* format_ = nullptr;
  std::unique_ptr<LineParser> parser_;
  std::string line_;
  std::uint64_t lineNumber_ = 0;
  std::uint64_t frameLine_ = 0;
  SkippedLines skipped_;
  platform::FileProblem problem_;
};

}  // namespace buslogs
