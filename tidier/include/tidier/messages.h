#pragma once
// The repair tool's messages that carry paths.
#include <string>

#include "platform/write_rights.h"

namespace tidier {

std::string MasterMissingMessage(const std::string& masterPath);
std::string KeyUnreadableMessage(const std::string& masterPath);
std::string BackupFailedMessage(const std::string& masterPath, const std::string& backupPath);
std::string FixedMessage(const std::string& masterPath, const std::string& backupPath);
std::string NotWrittenMessage(const std::string& masterPath, const std::string& backupPath);
// A right the backup or the rewrite needs is missing; nothing has been touched.
std::string RightsMissingMessage(const std::string& masterPath, const platform::RightsProblem& problem);

}  // namespace tidier
