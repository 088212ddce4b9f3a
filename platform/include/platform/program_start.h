#pragma once
// What a program needs to start a helper program safely, beside where it was itself started from
// (platform::ProgramDirectory, program_location.h) and never from a search path, or through an
// elevation helper found in $PATH. Whether the user may write a directory is
// platform::CheckCreateRights (write_rights.h). Starting itself is platform::StartProcess
// (platform.h): no shell, no wait.
#include <string>
#include <string_view>

namespace platform {

// The full path of an executable `program` in one of the directories of $PATH; empty when none.
std::string FindInPath(std::string_view program);

}  // namespace platform
