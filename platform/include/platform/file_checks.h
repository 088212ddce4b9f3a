#pragma once
// Questions about files a program asks before it offers them to the user.
#include <string>

namespace platform {

// True when `path` names an existing directory (symbolic links followed).
bool DirectoryExists(const std::string& path);

// True when `path` names a regular file that this process can open for reading now.
bool CanOpenForReading(const std::string& path);

// The absolute, normalised form of `path` (the working directory joined with it when it is
// relative): no empty or "." components, no "..". On POSIX the directory a ".." leaves is the one
// the system finds (symbolic links before it resolved), so the result names the file `path`
// names; on Windows ".." goes by the text, as Windows itself takes it. A last component that is a
// link stays as named.
std::string AbsolutePath(const std::string& path);

}  // namespace platform
