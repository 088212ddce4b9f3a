#include "tidier/backup.h"

#include <algorithm>

#include "platform/platform.h"
#include "rp1210/text_ops.h"

namespace tidier {

long long NextBackupNumber(const std::vector<platform::DirectoryEntry>& matches) {
  if (matches.empty()) return 1;
  long long largest = -1;
  for (const platform::DirectoryEntry& entry : matches) {
    if (entry.isDirectory) continue;
    const auto dash = entry.name.find('-');
    if (dash == std::string::npos) continue;
    largest =
        std::max<long long>(largest, rp1210::DecimalValue(std::string_view(entry.name).substr(dash + 1)));
  }
  // DecimalValue saturates at the largest int, so adding one cannot overflow here.
  return largest + 1;
}

std::string NextBackupPath(const std::string& dir) {
  const long long number = NextBackupNumber(platform::ScanDirectoryEntries(dir, kBackupPattern));
  return platform::JoinPath(dir, kBackupPrefix + std::to_string(number));
}

}  // namespace tidier
