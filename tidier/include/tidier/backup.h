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

// The number the next backup takes, given the directory entries matching kBackupPattern: 1 when
// there are none; otherwise one more than the largest number found after the "-" of a file's
// name (a name without a number there counts as 0; directories are skipped, so when only
// directories match the maximum stays -1 and the result is 0).
long long NextBackupNumber(const std::vector<platform::DirectoryEntry>& matches);

// dir/RP121032.INI.bak-N with the next number for the backups present in `dir`.
std::string NextBackupPath(const std::string& dir);

}  // namespace tidier
