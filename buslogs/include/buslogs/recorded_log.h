#pragma once
// A recorded log as one stream of frames: the log named and, when it is there, the J1708 file
// beside it (J1708LogPathFor: "drive.log" and "drive.j1708.log", as a session is recorded).
// Each file's frames come in file order, a step back in time counting as no time (for each kind
// of frame apart); two files are interleaved by time, the log's frame first at equal times. Both
// files are read as they go, so memory does not grow with their length.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "buslogs/log_reader.h"

namespace buslogs {

class RecordedLog {
 public:
  // Opens the log at `path` (`shownName` in reports) and the J1708 file beside it when it is
  // there. False with `error` ("drive.log does not exist", "drive.log is larger than 256 MiB")
  // when either cannot be opened.
  bool Open(const std::string& path, const std::string& shownName, std::string& error,
            std::uint64_t maxBytes = platform::kNoSizeLimit);
  // A log held in memory (tests, fuzzing), with the J1708 file's text when `j1708` is not empty.
  void OpenText(std::string_view log, std::string_view j1708, const std::string& shownName);

  bool Next(LogFrame& frame);
  // The caller cannot play the frame Next() gave last: its line is counted as skipped.
  void SkipLast(std::string_view reason);

  // Of both files: the count, and the first skipped line of the log (else of the J1708 file).
  SkippedLines Skipped() const;
  // Why reading stopped early ("drive.log cannot be read: Input/output error"); empty when it
  // did not.
  std::string Problem() const;
  // The log's format (the J1708 file is always a candump log of j1708 lines).
  const LogFormat& Format() const { return sources_[0].reader->Format(); }
  bool HasJ1708File() const { return sources_[1].reader != nullptr; }

 private:
  struct Source {
    std::unique_ptr<LogReader> reader;
    LogFrame next;
    std::uint64_t nextLine = 0;
    bool ready = false;                     // `next` holds a frame not yet handed out
    std::array<std::uint64_t, 2> lastUs{};  // per FrameKind
    void Fill();
  };

  std::array<Source, 2> sources_;  // the log, the J1708 file
  std::size_t last_ = 0;           // the source of the frame handed out last
  std::uint64_t lastLine_ = 0;     // and its line
};

}  // namespace buslogs
