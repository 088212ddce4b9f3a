// lct: the link check tool for scripts on fleet and workshop PCs (see lct_options.h).
#include <cstdio>
#include <string>
#include <vector>

#include "lct_options.h"
#include "lct_run.h"
#include "platform/interrupt_watch.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // Arguments and output in UTF-8 on every system (Windows hands argv over in the ANSI code page).
  platform::UseUtf8Console();
  std::vector<std::string> args = platform::CommandLineArguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());  // the program's name
  const auto parsed = linkcheck::console::ParseOptions(args);
  if (!parsed.options) {
    std::fprintf(stderr, "%s\n\n%s", parsed.error.c_str(), linkcheck::console::Usage().c_str());
    return linkcheck::console::kUsage;
  }
  // Ctrl-C and SIGTERM stop the test at its next step (the client is disconnected); a test that
  // cannot stop within the watch's grace (a driver call that does not return) is ended there, and
  // a second signal ends the program at once.
  platform::InterruptWatch watch(
      linkcheck::console::InterruptRunningTest,
      "lct: interrupted, and the test did not stop within a second (a driver call that does not "
      "return?); ended without disconnecting.\n",
      linkcheck::console::kInterrupted);
  return linkcheck::console::RunLct(*parsed.options, stdout, stderr, linkcheck::DefaultClock());
}
