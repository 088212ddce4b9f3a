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
// The file already holds the proposed list: nothing to write, and so no backup.
std::string UnchangedMessage(const std::string& masterPath);
// Another program changed the list after the start read it: a rewrite would undo that change.
std::string ChangedMeanwhileMessage(const std::string& masterPath);
// The lock that every writer of the file takes could not be had (`reason`: the system's text).
std::string LockFailedMessage(const std::string& masterPath, const std::string& reason);

}  // namespace tidier
