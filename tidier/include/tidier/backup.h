#pragma once
// The numbered backups of the master file: RP121032.INI.bak-1, -2, ... beside it. The next backup
// takes the largest number in use plus one, so a backup never overwrites an older one.
#include <string>
#include <vector>

#include "platform/directory_entries.h"

namespace tidier {

// A backup's name is the prefix and its number; the search pattern finds them all (names are
// matched without regard to case).
inline constexpr char kBackupPrefix[] = "RP121032.INI.bak-";
inline constexpr char kBackupPattern[] = "RP121032.INI.bak-*";

// The number the next backup takes, in decimal, given the directory entries matching
// kBackupPattern: 1 when there are none; otherwise one more than the largest number found after
// the "-" of a file's name, read the way atoi() reads it but without its bounds (a name without a
// number there counts as 0, a negative one not at all; directories are skipped, so when only
// directories match the maximum stays -1 and the result is 0). Numbers of any length are counted
// exactly: a backup past the largest int is followed by the next number, not by itself again.
std::string NextBackupNumber(const std::vector<platform::DirectoryEntry>& matches);

// dir/RP121032.INI.bak-N with the next number for the backups present in `dir`; when something
// else already takes that name (a directory of it), the next free number after it.
std::string NextBackupPath(const std::string& dir);

}  // namespace tidier
