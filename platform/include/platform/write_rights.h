#pragma once
// Whether the calling process may change a file, asked before anything is changed, so that a
// program can say which right is missing instead of failing half way (a backup made and then the
// rewrite refused). The RP1210 directory is usually owned by the administrator; a program run by
// an ordinary user must find that out first.
//
// The writers replace a file by writing a new file beside it and renaming it over the old one, so
// changing a file takes the rights on the file itself and on its directory.
#include <optional>
#include <string>

namespace platform {

enum class MissingRight {
  ReadFile,        // the file cannot be read, or does not exist
  WriteFile,       // the file may not be written (its read-only attribute, or no write permission)
  WriteDirectory,  // files may not be created, renamed or replaced in the directory
};

struct RightsProblem {
  MissingRight right = MissingRight::ReadFile;
  std::string path;       // the file or the directory that lacks the right
  int errorCode = 0;      // for SystemErrorText
  bool readOnly = false;  // WriteFile: the file's read-only attribute is what refuses
};

// What stands in the way of replacing the file at `path` (read and write on the file; on its
// directory, creating and renaming files, and in a directory whose sticky bit is set, owning the
// file or the directory). The file is the one a write changes: for a symbolic link its final
// target, whose directory is then the one that needs the rights (and is named in the problem). With
// `readOnlyIsFine` the file's read-only attribute (the owner's write bit) is not reported: the caller clears
// that attribute itself before writing. Nothing when every right is there.
std::optional<RightsProblem> CheckReplaceRights(const std::string& path, bool readOnlyIsFine = false);

// What stands in the way of creating a file in the directory `dir`.
std::optional<RightsProblem> CheckCreateRights(const std::string& dir);

// The problem in words, e.g. "write permission on the directory [/rp1210] is missing (Permission
// denied)".
std::string DescribeRightsProblem(const RightsProblem& problem);

}  // namespace platform
