// "Make Changes" killed at random moments, over and over: the master file is always the old or
// the new list, every backup is a whole copy of one of them, and after the next run nothing else
// (no temporary file of a killed copy or write) is left in the folder.
#include <gtest/gtest.h>

#include "platform/directory_entries.h"
#include "testsupport/kill_writer.h"
#include "tidier_fixture.h"

namespace tidiertest {
namespace {

#ifndef _WIN32
std::string MasterWith(const std::string& list) {
  return "; RP1210 master file\r\n\r\n[RP1210Support]\r\nAPIImplementations=" + list +
         "\r\n\r\n[Notes]\r\nkept=yes\r\n";
}
#endif

TEST(KillTest, MasterAndBackupsAreNeverTorn) {
#ifdef _WIN32
  GTEST_SKIP() << "the killed writer is a child process running this test's own code, which needs fork(); "
                  "on Windows platform_tests kills the INI writer (ProfileWriters.KilledWriters...)";
#else
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("RA1210R", "RLX 7");
  const std::string a = MasterWith("RI121032,RA1210R");
  const std::string b = MasterWith("RA1210R,RI121032");
  f.WriteMaster(a);

  const auto round = [&](int n) {
    tidier::TidierDialog& d = f.Open();
    d.MoveVendorToFront(n % 2 == 0 ? "RA1210R" : "RI121032");
    d.MakeChanges();
  };
  std::size_t backups = 0;
  int killsLeavingMore = 0;
  const auto allWhole = [&] {
    const std::string master = f.Master();
    bool whole = master == a || master == b;
    const auto names = f.Backups();
    for (const auto& name : names) {
      const std::string copy = testsupport::TempDir::Read(f.dir.File(name));
      whole = whole && (copy == a || copy == b);
    }
    backups = names.size();
    // The master file, the two vendor files and the backups: nothing else.
    return whole && platform::ScanDirectoryEntries(f.dir.path(), "*").size() == 3 + names.size() &&
           platform::ScanDirectoryEntries(f.dir.path(), ".*").empty();
  };
  const auto check = [&] {
    if (!allWhole()) ++killsLeavingMore;
    round(1);  // the next run
    return allWhole();
  };
  EXPECT_EQ(testsupport::KillWriterRepeatedly(150, 2024, round, check), std::vector<int>{});
  EXPECT_GT(backups, 0u);
  RecordProperty("KillsLeavingMoreThanWholeFiles", killsLeavingMore);
#endif
}

}  // namespace
}  // namespace tidiertest
