// rlxflash [--adapter ROW] [--port COMn] FILE: the firmware updater's download on the console.
#include <iostream>
#include <string>
#include <vector>

#include "firmware/flash_library.h"
#include "platform/platform.h"
#include "rlxflash_run.h"

int main(int argc, char** argv) {
  // Arguments and output in UTF-8 on every system (Windows hands argv over in the ANSI code page).
  platform::UseUtf8Console();
  const std::vector<std::string> utf8 = platform::CommandLineArguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& arg : utf8) pointers.push_back(arg.c_str());
  auto loader = firmware::ProgramDirectoryLoader();
  return firmware::RunRlxFlash(static_cast<int>(pointers.size()), pointers.data(), *loader, std::cout,
                               std::cerr);
}
