#pragma once
// rlxflash: the firmware updater's download for workshop scripts. The working directory is the
// start directory (RLXFlash3.INI); the flash libraries come from the program's directory.
#include <iosfwd>

#include "firmware/flash_library.h"

namespace firmware {

inline constexpr int kExitWritten = 0;
inline constexpr int kExitNotWritten = 1;
inline constexpr int kExitUsage = 64;

// Runs one command line; progress and the result go to `out`, failures to `err`.
int RunRlxFlash(int argc, const char* const* argv, FlashLibraryLoader& loader, std::ostream& out,
                std::ostream& err);

}  // namespace firmware
