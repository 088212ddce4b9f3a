// What a repair must never do: remove an implementation that is installed, overwrite a list that
// another program changed since Tidier read it, make a backup when there is nothing to change, or
// trip over a second Tidier at work on the same file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testsupport/ordinary_user.h"
#include "tidier/messages.h"
#include "tidier_fixture.h"

namespace tidiertest {
namespace {

using tidier::ChangeOutcome;

std::string ListedValue(const TidierFixture& f) {
  std::string value;
  platform::ReadProfileString(f.MasterPath(), "RP1210Support", "APIImplementations", value);
  return value;
}

// Names NAME00, NAME01, ... of `length` characters each, joined by commas.
std::string Names(const std::string& stem, int count, std::size_t length) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    std::string name = stem + std::to_string(100 + i).substr(1);
    name.insert(stem.size(), length - name.size(), '_');
    list += (i == 0 ? "" : ",") + name;
  }
  return list;
}

void AddVendors(TidierFixture& f, const std::string& list) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    f.AddVendor(list.substr(start, comma - start), "Vendor");
    start = comma + 1;
  }
}

struct KeepCase {
  const char* name;
  // Writes the vendor files; returns the current list.
  std::function<std::string(TidierFixture&)> setUp;
  std::string written;  // what the repair writes: every installed name, nothing else
};
void PrintTo(const KeepCase& c, std::ostream* os) {
  *os << c.name;
}

#ifdef _WIN32
// Windows has no FIFO in its file system.
constexpr char kUnreadableKept[] = "RI121032,FOLDER";
#else
constexpr char kUnreadableKept[] = "RI121032,FOLDER,PIPE";
#endif

std::string UnreadableVendorFiles(TidierFixture& f) {
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.dir.Write("FOLDER.ini/inside", "");
#ifdef _WIN32
  return "RI121032,FOLDER, GONE";
#else
  ::mkfifo(f.dir.File("PIPE.ini").c_str(), 0600);
  return "RI121032,FOLDER, PIPE,GONE";
#endif
}

#ifdef _WIN32
// Windows allows no tab in a file name.
constexpr char kWhiteSpaceKept[] = "RI121032,A B,CD";
#else
constexpr char kWhiteSpaceKept[] = "RI121032,A B,T\tX,CD";
#endif

std::string WhiteSpaceInsideNames(TidierFixture& f) {
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("A B", "Blank inside");
  f.AddVendor("CD", "Without the blank");
#ifdef _WIN32
  return "ri121032, A B ,GONE,C D";
#else
  f.AddVendor("T\tX", "Tab inside");
  return "ri121032, A B ,T\tX,GONE,C D";
#endif
}

class NeverRemoves : public ::testing::TestWithParam<KeepCase> {};

// Whatever else is wrong with the list, every listed name whose vendor file exists is written
// back; only the names of absent files go, and only they are reported as absent.
TEST_P(NeverRemoves, AnInstalledVendor) {
  const KeepCase& c = GetParam();
  TidierFixture f;
  f.WriteMaster("[RP1210Support]\nAPIImplementations=" + c.setUp(f) + "\n");
  tidier::TidierDialog& d = f.Open();
  EXPECT_EQ(d.ProposedValue(), c.written);
  for (const std::string& message : f.Messages()) {
    EXPECT_TRUE(message.find("does not exist") == std::string::npos ||
                message.find("GONE") != std::string::npos)
        << message;
  }
  EXPECT_EQ(d.MakeChanges(), ChangeOutcome::Fixed);
  EXPECT_EQ(ListedValue(f), c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, NeverRemoves,
                         ::testing::Values(
                             // A vendor file that is there but cannot be read is still installed.
                             KeepCase{"unreadable_vendor_files", UnreadableVendorFiles, kUnreadableKept},
                             // The vendor file SIM.X.ini is the implementation SIM.X, not SIM.
                             KeepCase{"dotted_name",
                                      [](TidierFixture& f) {
                                        f.AddVendor("SIM.X", "Simulated");
                                        f.AddVendor("RI121032", "RLX 6 Plus");
                                        return std::string("SIM.X,GONE.Y,ri121032");
                                      },
                                      "SIM.X,RI121032"},
                             // The vendor file "A B.ini" is the implementation A B; where the cleaned name's
                             // file is there too, that one is taken.
                             KeepCase{"white_space_inside_a_name", WhiteSpaceInsideNames, kWhiteSpaceKept},
                             // 45 names in 629 characters: a Windows program's 500-character buffer would cut
                             // the fortieth name and lose those after it.
                             KeepCase{"longer_than_a_value_buffer",
                                      [](TidierFixture& f) {
                                        const std::string names = Names("VENDOR", 45, 13);
                                        AddVendors(f, names);
                                        return names + ",GONE";
                                      },
                                      Names("VENDOR", 45, 13)},
                             // The loader takes 50 vendors; the list keeps all that are installed.
                             KeepCase{"more_than_fifty_vendors",
                                      [](TidierFixture& f) {
                                        const std::string names = Names("V", 55, 3);
                                        AddVendors(f, names);
                                        return std::string(names).insert(names.find("V52"), "GONE,");
                                      },
                                      Names("V", 55, 3)}),
                         [](const auto& p) { return std::string(p.param.name); });

// A vendor file its reader may not read (root reads every file, so an ordinary user asks).
TEST(NeverRemoves, AVendorFileWithoutReadPermission) {
  if (!testsupport::CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root to act as another user";
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("NOREAD", "Locked away");
  f.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032,NOREAD,GONE\n");
  ::chmod(f.dir.path().c_str(), 0755);
  ::chmod(f.dir.File("NOREAD.ini").c_str(), 0);
  EXPECT_EQ(
      testsupport::RunAsOrdinaryUser([&] { return f.Open().ProposedValue() == "RI121032,NOREAD" ? 0 : 1; }),
      0);
}

// A file that already holds the proposed list is left as it is: no backup, no write.
TEST(MakeChangesUnderTheLock, AHealthyFileIsLeftAloneWithoutABackup) {
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("RA1210R", "RLX 7");
  const std::string master = "; kept as it is\r\n[RP1210Support]\r\nAPIImplementations=RI121032,RA1210R\r\n";
  f.WriteMaster(master);
  tidier::TidierDialog& d = f.Open();
  EXPECT_EQ(d.MakeChanges(), ChangeOutcome::Unchanged);
  EXPECT_EQ(f.Messages(), std::vector<std::string>{tidier::UnchangedMessage(f.MasterPath())});
  EXPECT_EQ(f.Master(), master);
  EXPECT_TRUE(f.Backups().empty());
}

// What another program does to the list between the start and "Make Changes" is seen under the
// lock: a list it changed is not overwritten, one it already fixed is not written again.
TEST(MakeChangesUnderTheLock, SeesWhatAnotherProgramWroteSinceTheStart) {
  struct Case {
    const char* name;
    const char* meanwhile;
    ChangeOutcome outcome;
  };
  for (const Case& c :
       {Case{"vendor_installed", "RI121032, RA1210R,NEWVENDOR", ChangeOutcome::ChangedMeanwhile},
        Case{"already_fixed", "RI121032,RA1210R", ChangeOutcome::Unchanged}}) {
    TidierFixture f;
    f.AddVendor("RI121032", "RLX 6 Plus");
    f.AddVendor("RA1210R", "RLX 7");
    f.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032, RA1210R\n");
    tidier::TidierDialog& d = f.Open();
    ASSERT_EQ(d.ProposedValue(), "RI121032,RA1210R");
    const std::string changed = std::string("[RP1210Support]\nAPIImplementations=") + c.meanwhile + "\n";
    f.WriteMaster(changed);
    f.Forget();
    EXPECT_EQ(d.MakeChanges(), c.outcome) << c.name;
    EXPECT_EQ(f.Messages(), std::vector<std::string>{c.outcome == ChangeOutcome::Unchanged
                                                         ? tidier::UnchangedMessage(f.MasterPath())
                                                         : tidier::ChangedMeanwhileMessage(f.MasterPath())})
        << c.name;
    EXPECT_EQ(f.Master(), changed) << c.name;
    EXPECT_TRUE(f.Backups().empty()) << c.name;
  }
}

// Two Tidiers started on one file at once take turns: the first backs up and writes, the second
// finds the work done. Neither fails, and there is one backup.
TEST(MakeChangesUnderTheLock, TwoTidiersAtOnceTakeTurns) {
#ifdef _WIN32
  GTEST_SKIP() << "the second Tidier is a child process running this test's own code, which needs fork()";
#else
  for (int round = 0; round < 10; ++round) {
    TidierFixture f;
    f.AddVendor("RI121032", "RLX 6 Plus");
    f.AddVendor("RA1210R", "RLX 7");
    f.WriteMaster("[RP1210Support]\nAPIImplementations=ri121032, RA1210R,GONE\n");
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(go[1]);
        tidier::TidierDialog& d = f.Open();
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(9);
        // Both press "Make Changes" together, when the pipe closes.
        if (::read(go[0], &byte, 1) != 0) ::_exit(9);
        ::_exit(static_cast<int>(d.MakeChanges()));
      }
      children.push_back(pid);
    }
    ::close(ready[1]);
    ::close(go[0]);
    for (int child = 0; child < 2; ++child) {
      char byte = 0;
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    }
    ::close(ready[0]);
    ::close(go[1]);
    std::vector<int> outcomes;
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      outcomes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    std::sort(outcomes.begin(), outcomes.end());
    EXPECT_EQ(outcomes, (std::vector<int>{static_cast<int>(ChangeOutcome::Fixed),
                                          static_cast<int>(ChangeOutcome::Unchanged)}))
        << "round " << round;
    EXPECT_EQ(f.Backups(), std::vector<std::string>{"RP121032.INI.bak-1"}) << "round " << round;
    EXPECT_EQ(ListedValue(f), "RI121032,RA1210R") << "round " << round;
  }
#endif
}

// The master file may be a symbolic link into another folder: the rewrite happens there, so that
// folder's rights decide, and a refusal comes before any backup.
TEST(MakeChangesUnderTheLock, ChecksTheRightsWhereALinkedMasterFileIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "an ordinary user's process is forked from the test, which needs fork()";
#else
  if (!testsupport::CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root to act as another user";
  for (const mode_t targetDirMode : {mode_t{0777}, mode_t{0755}}) {
    TidierFixture f;
    f.AddVendor("RI121032", "RLX 6 Plus");
    const std::string real =
        f.dir.Write("real/rp121032.ini", "[RP1210Support]\nAPIImplementations=ri121032\n");
    ::chmod(real.c_str(), 0666);
    ASSERT_EQ(::symlink(real.c_str(), f.MasterPath().c_str()), 0);
    ::chmod(f.dir.path().c_str(), 0777);
    ::chmod(f.dir.File("real").c_str(), targetDirMode);
    const int outcome =
        testsupport::RunAsOrdinaryUser([&] { return static_cast<int>(f.Open().MakeChanges()); });
    if (targetDirMode == 0777) {
      EXPECT_EQ(outcome, static_cast<int>(ChangeOutcome::Fixed));
      EXPECT_EQ(testsupport::TempDir::Read(real), "[RP1210Support]\nAPIImplementations=RI121032\n");
      EXPECT_EQ(f.Backups().size(), 1u);
    } else {
      EXPECT_EQ(outcome, static_cast<int>(ChangeOutcome::RightsMissing));
      EXPECT_EQ(testsupport::TempDir::Read(real), "[RP1210Support]\nAPIImplementations=ri121032\n");
      EXPECT_TRUE(f.Backups().empty());
    }
  }
#endif
}

}  // namespace
}  // namespace tidiertest
