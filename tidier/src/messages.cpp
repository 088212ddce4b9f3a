/*
 * Builds the texts shown to the user when the master RP1210 file is read and fixed, one per
 * outcome. Each joins the given paths, or the rights problem or lock failure text, into fixed
 * wording and has no other effect. The tests compare some of these texts in full or by prefix, so
 * changing the wording means changing them too.
 */
#include "tidier/messages.h"

namespace tidier {

std::string MasterMissingMessage(const std::string& masterPath) {
  return "ERROR:  Main RP1210 file (" + masterPath + ") not found in GetWindowsDirectory() directory.";
}

std::string KeyUnreadableMessage(const std::string& masterPath) {
  return "Main RP1210 INI file [" + masterPath +
         "] exists, however unable to read [RP1210Support]->APIImplementations from it.";
}

// Shown when the copy fails, which happens before the list is written, so the master file is as it
// was.
std::string BackupFailedMessage(const std::string& masterPath, const std::string& backupPath) {
  return "Backup Failed:  Unable to back up RP1210 INI File [" + masterPath + "] to file name [" +
         backupPath + "].  Changes have not be made.";
}

std::string FixedMessage(const std::string& masterPath, const std::string& backupPath) {
  return "SUCCESS:  RP1210 INI File [" + masterPath + "] backed up to [" + backupPath +
         "] and INI file fixed.";
}

std::string NotWrittenMessage(const std::string& masterPath, const std::string& backupPath) {
  return "FAILURE:  RP1210 INI File [" + masterPath + "] backed up to [" + backupPath +
         "], but INI file could not be written.";
}

std::string RightsMissingMessage(const std::string& masterPath, const platform::RightsProblem& problem) {
  return "Unable to fix RP1210 INI File [" + masterPath + "]:  " + platform::DescribeRightsProblem(problem) +
         ".  Changes have not been made; run Tidier as a user who has that right.";
}

// Shown when the proposal already equals the value read at the start, and also when it equals the
// value read under the lock.
std::string UnchangedMessage(const std::string& masterPath) {
  return "NO CHANGE:  RP1210 INI File [" + masterPath +
         "] already holds the proposed list.  Nothing has been written and no backup made.";
}

// Shown when the value read under the lock differs from the one read at the start and from the
// proposal.
std::string ChangedMeanwhileMessage(const std::string& masterPath) {
  return "Unable to fix RP1210 INI File [" + masterPath +
         "]:  another program changed [RP1210Support]->APIImplementations after Tidier read it.  Changes "
         "have not been made; start Tidier again to see the new list.";
}

std::string LockFailedMessage(const std::string& masterPath, const std::string& reason) {
  return "Unable to fix RP1210 INI File [" + masterPath +
         "]:  it could not be locked against other writers (" + reason + ").  Changes have not been made.";
}

}  // namespace tidier
