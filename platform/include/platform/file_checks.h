#pragma once
// Questions about files a program asks before it offers them to the user.
#include <string>

namespace platform {

// True when `path` names an existing directory (symbolic links followed).
bool DirectoryExists(const std::string& path);

// True when `path` names a regular file that this process can open for reading now.
bool CanOpenForReading(const std::string& path);

// `path` when it is absolute, else the working directory joined with it.
std::string AbsolutePath(const std::string& path);

}  // namespace platform
