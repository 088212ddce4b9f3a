#pragma once
// A console program run as a script runs it, through the system's shell: its exit status and
// what it printed.
#include <string>

namespace testsupport {

struct ConsoleRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error, lines ending in LF
};

// Runs `program` (its path as the build names it) with `arguments`, written for the shell (a
// text with blanks in double quotes), and waits for it.
ConsoleRun RunConsole(const std::string& program, const std::string& arguments);

}  // namespace testsupport
