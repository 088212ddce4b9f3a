// Writes one key of an INI file over and over until it is killed: the writer that the kill test
// stops on Windows, where a test cannot fork its own code into another process.
//   profile_writer_child FILE
#include <string>
#include <vector>

#include "platform/platform.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::CommandLineArguments(argc, argv);
  if (args.size() != 2) return 64;
  for (int i = 1;; ++i) {
    if (!platform::WriteProfileString(args[1], "Head", "Counter", std::to_string(i))) return 1;
  }
}
