#pragma once
// What a program needs to start a helper program safely, beside where it was itself started from
// (platform::ProgramDirectory, program_location.h) and never from a search path, or through an
// elevation helper found in $PATH. Whether the user may write a directory is
// platform::CheckCreateRights (write_rights.h). Starting itself is platform::StartProcess
// (platform.h): no shell, no wait.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The full path of an executable `program` in one of the directories of $PATH; empty when none.
// (Windows: ".exe" is added to a name without an extension.) Relative entries of $PATH, which
// would mean the working directory, are skipped.
std::string FindInPath(std::string_view program);

#ifdef _WIN32
// Starts `program` (a full path) with administrator rights the way Windows asks for them:
// ShellExecuteEx with the verb "runas", so that the system shows its consent or password prompt.
// Not waited for. False with errorCode when it was not started (ERROR_CANCELLED when the user
// declined). The program gets the user's environment, not the caller's.
bool StartElevated(const std::string& program, const std::vector<std::string>& args,
                   int* errorCode = nullptr);
#endif

}  // namespace platform
