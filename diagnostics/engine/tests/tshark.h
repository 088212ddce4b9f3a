#pragma once
// A candump log as Wireshark reads it: tshark (from Debian, installed by scripts/install-deps)
// with its candump reader and J1939 dissector, run on the log the way a user would open it.
#include <string>
#include <vector>

#include "testsupport/console_run.h"

namespace diag::testing {

struct TsharkRead {
  int exitCode = -1;
  std::string output;               // everything it printed, for the failure message
  std::vector<std::string> frames;  // one "PGN SOURCE" per frame, in file order
};

// Runs "tshark -r LOG -d can.subdissector,j1939" and lists the frames it decoded.
inline TsharkRead TsharkJ1939Frames(const std::string& log) {
  TsharkRead read;
  const testsupport::ConsoleRun run = testsupport::RunConsole(
      "tshark", "-r \"" + log +
                    "\" -d can.subdissector,j1939 -T fields -E separator=/s -e j1939.pgn -e j1939.src_addr");
  read.exitCode = run.exitCode;
  read.output = run.output;
  std::size_t start = 0;
  while (start < run.output.size()) {
    std::size_t end = run.output.find('\n', start);
    if (end == std::string::npos) end = run.output.size();
    const std::string line = run.output.substr(start, end - start);
    // Field lines only; tshark's own remarks (a warning when run as root) go among them.
    if (!line.empty() && line.front() >= '0' && line.front() <= '9') read.frames.push_back(line);
    start = end + 1;
  }
  return read;
}

}  // namespace diag::testing
