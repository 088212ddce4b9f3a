// rlxflash [--adapter ROW] [--port COMn] FILE: the firmware updater's download on the console.
#include <iostream>

#include "firmware/flash_library.h"
#include "rlxflash_run.h"

int main(int argc, char** argv) {
  auto loader = firmware::ProgramDirectoryLoader();
  return firmware::RunRlxFlash(argc, argv, *loader, std::cout, std::cerr);
}
