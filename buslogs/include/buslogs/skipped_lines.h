#pragma once
// The lines of a log that a reader does not take: how many, and where the first one is and why,
// so that no line is dropped without a word ("drive.log line 2: an 11-bit identifier ...").
#include <cstdint>
#include <string>
#include <string_view>

namespace buslogs {

struct SkippedLines {
  std::uint64_t count = 0;
  // The first skipped line: its file (as the user named it), number (from 1) and reason.
  std::string firstFile;
  std::uint64_t firstLine = 0;
  std::string firstReason;

  // Counts a line; it becomes the first when it is the first counted or lies before the first
  // in the same file.
  void Note(std::string_view file, std::uint64_t line, std::string_view reason) {
    const bool first = count++ == 0 || (file == firstFile && line < firstLine);
    if (!first) return;
    firstFile = file;
    firstLine = line;
    firstReason = reason;
  }
  // "drive.log line 2: an 11-bit identifier (J1939 frames have 29-bit ones)"; empty when none.
  std::string First() const {
    if (count == 0) return {};
    return firstFile + " line " + std::to_string(firstLine) + ": " + firstReason;
  }
};

// The words every front end uses for skipped lines, `first` being SkippedLines::First():
// "50 lines skipped (not played); the first is drive.log line 2: an 11-bit identifier (J1939
// frames have 29-bit ones)". Empty when `count` is 0.
inline std::string SkippedLinesSummary(std::uint64_t count, std::string_view first) {
  if (count == 0) return {};
  return std::to_string(count) + (count == 1 ? " line" : " lines") + " skipped (not played); the first is " +
         std::string(first);
}

}  // namespace buslogs
