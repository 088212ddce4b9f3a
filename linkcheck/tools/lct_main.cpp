// lct: the link check tool for scripts on fleet and workshop PCs (see lct_options.h).
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "lct_options.h"
#include "lct_run.h"
#include "platform/platform.h"

namespace {

extern "C" void OnInterrupt(int) {
  // The test stops at its next step and disconnects; a second Ctrl-C ends the program at once.
  linkcheck::console::InterruptRunningTest();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace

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
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  return linkcheck::console::RunLct(*parsed.options, stdout, stderr, linkcheck::DefaultClock());
}
