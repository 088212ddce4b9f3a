#pragma once
// What a program needs to start a sibling program safely: where it was itself started from (so a
// sibling is taken from beside it, never from a search path), the programs of $PATH, and whether
// the user may write a directory (else the sibling needs administrator rights to change files
// there). Starting itself is platform::StartProcess (platform.h): no shell, no wait.
#include <string>
#include <string_view>

namespace platform {

// The full path of the running program; empty when the system cannot tell.
std::string ExecutablePath();
// The directory that holds the running program; empty when the system cannot tell.
std::string ExecutableDirectory();
// The full path of an executable `program` in one of the directories of $PATH; empty when none.
std::string FindInPath(std::string_view program);
// Whether the calling user may create, replace and delete files in `directory` (a missing
// directory is not writable).
bool IsDirectoryWritable(const std::string& directory);

}  // namespace platform
