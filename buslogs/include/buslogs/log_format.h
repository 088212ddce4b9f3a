#pragma once
// The log formats, one reader per format, registered by name in one table (formats.cpp), each in
// a file of its own: candump logs (with their j1708 lines), Vector ASC and PEAK TRC. Every reader
// produces the same LogFrame records; the format of a file is told by its first lines, never by
// its name.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "buslogs/frame.h"

namespace buslogs {

// How one line of a log reads.
enum class LineKind {
  Frame,    // a CAN frame of a J1939 bus or a J1708 message: `frame` is filled
  Other,    // a line of the file's own structure (blank, a header, a comment, a line that only
            // repeats what frames carry): nothing is lost with it
  Skipped,  // a line that holds no frame to play (an error or status frame, a frame of another
            // kind, a damaged line): `whyNot` says why, and the line is counted
};

// Reads the lines of one file, in order; a parser keeps what the file's header said.
class LineParser {
 public:
  virtual ~LineParser() = default;
  // `whyNot` must stay valid for the program's life (a literal).
  virtual LineKind Parse(std::string_view line, LogFrame& frame, std::string_view& whyNot) = 0;
};

struct LogFormat {
  std::string_view name;         // "candump", "asc", "trc"
  std::string_view description;  // "candump log", "Vector ASC log", "PEAK TRC trace"
  // Whether the first lines of a file (blank lines left out) are this format's.
  bool (*recognises)(std::span<const std::string> firstLines);
  std::unique_ptr<LineParser> (*create)();
};

// How many lines (not blank) the format is told from.
inline constexpr std::size_t kRecognitionLines = 8;

std::span<const LogFormat> LogFormats();
const LogFormat* FindLogFormat(std::string_view name);
// The first format that recognises the lines; candump when none does (its reader then says of
// every line why it is no frame).
const LogFormat& DetectLogFormat(std::span<const std::string> firstLines);

// The formats, one per file.
bool RecognisesCandump(std::span<const std::string> firstLines);
std::unique_ptr<LineParser> CreateCandumpParser();
bool RecognisesAsc(std::span<const std::string> firstLines);
std::unique_ptr<LineParser> CreateAscParser();
bool RecognisesTrc(std::span<const std::string> firstLines);
std::unique_ptr<LineParser> CreateTrcParser();

}  // namespace buslogs
