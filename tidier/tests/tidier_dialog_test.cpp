// The repair dialog over real files: what it proposes, when it complains, how it reorders, and
// that "Make Changes" backs up and rewrites exactly one key, or touches nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <tuple>

#include "platform/platform.h"
#include "testsupport/ordinary_user.h"
#include "tidier/implementations.h"
#include "tidier/messages.h"
#include "tidier_fixture.h"

namespace tidiertest {
namespace {

using tidier::ChangeOutcome;

// Builds the exact report the loader gives for a listed vendor whose file is absent: the vendor's
// path is expected with upper-case ".INI", while the master path is the fixture's lower-case one.
std::string Missing(const TidierFixture& f, const std::string& name) {
  return "RP1210 API filename [" + f.dir.File(name + ".INI") + "] found in main RP1210 INI file [" +
         f.MasterPath() + "] does not exist and will be ignored.";
}

// One row of the proposal table: the list written to the master file, the list the dialog should
// propose, whether it flags problems, and whether the MISSING1 report precedes the problems
// notice.
struct ProposalCase {
  const char* name;
  const char* current;
  const char* proposed;
  bool problems;
  bool missingMessage;  // the loader reports MISSING1
};
// Lets gtest show a failing row by its name instead of the struct's bytes.
void PrintTo(const ProposalCase& c, std::ostream* os) {
  *os << c.name;
}

class Proposal : public ::testing::TestWithParam<ProposalCase> {};

// The rows bear out the name. Upper-casing "ri121032" keeps the length and is no problem. A
// dropped blank, an empty entry or a vanished vendor shortens the value and is a problem.
TEST_P(Proposal, KeepsExistingVendorsInUpperCaseAndFlagsALengthChange) {
  const ProposalCase& c = GetParam();
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("RA1210R", "RLX 7");
  // The master is written with LF only, yet both boxes are expected with CR LF. The boxes show the
  // section and key rebuilt from the values, not the file's bytes.
  f.WriteMaster(std::string("[RP1210Support]\nAPIImplementations=") + c.current + "\n");
  tidier::TidierDialog& d = f.Open();

  EXPECT_TRUE(d.CanChange());
  EXPECT_EQ(d.CurrentValue(), c.current);
  EXPECT_EQ(d.ProposedValue(), c.proposed);
  EXPECT_EQ(d.CurrentBox().Text(), std::string("[RP1210Support]\r\nAPIImplementations=") + c.current);
  EXPECT_EQ(d.ProposedBox().Text(), std::string("[RP1210Support]\r\nAPIImplementations=") + c.proposed);
  EXPECT_EQ(d.Problems(), c.problems);
  std::vector<std::string> expected;
  // The loader's missing-file report comes during Open, so it is expected before the problems
  // notice.
  if (c.missingMessage) expected.push_back(Missing(f, "MISSING1"));
  if (c.problems) expected.push_back(tidier::kProblemsFound);
  EXPECT_EQ(f.Messages(), expected);
}

// MYVIRT9 has no file and is dropped like MISSING1, but no report is expected for it. Each row
// runs under the name the last lambda returns.
INSTANTIATE_TEST_SUITE_P(
    Cases, Proposal,
    ::testing::Values(
        ProposalCase{"healthy", "RI121032,RA1210R", "RI121032,RA1210R", false, false},
        ProposalCase{"blank_after_comma", "RI121032, RA1210R", "RI121032,RA1210R", true, false},
        ProposalCase{"lower_case_same_length", "ri121032,RA1210R", "RI121032,RA1210R", false, false},
        ProposalCase{"missing_vendor", "RI121032,MISSING1,RA1210R", "RI121032,RA1210R", true, true},
        ProposalCase{"missing_virtual_vendor_is_quiet", "RI121032,MYVIRT9,RA1210R", "RI121032,RA1210R", true,
                     false},
        ProposalCase{"empty_entries", ",RI121032,,RA1210R,", "RI121032,RA1210R", true, false},
        ProposalCase{"all_at_once", "ri121032, MISSING1,,RA1210R", "RI121032,RA1210R", true, true}),
    [](const auto& p) { return std::string(p.param.name); });

// "AB" is padded with blanks to eight columns and "LONGNAME12" is cut to "LONGNAME".
TEST(VendorList, EntriesShowEightColumnsAndSkipWhatAnEarlierEntryBeginsWith) {
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("AB", "Short");
  f.AddVendor("LONGNAME12", "Acme");
  f.AddVendor("LONGNAME34", "Acme Ltd");  // "LONGNAME - Acme" does not begin it: added
  f.AddVendor("LONGNAME56", "Acme");      // begins like the entry of LONGNAME12: skipped
  // The second "AB" at the end gives no second entry, since its entry is the same as the first
  // one's.
  f.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032,AB,LONGNAME12,LONGNAME34,LONGNAME56,AB\n");
  tidier::TidierDialog& d = f.Open();

  EXPECT_EQ(d.Vendors().Entries(), (std::vector<std::string>{"RI121032 - RLX 6 Plus", "AB       - Short",
                                                             "LONGNAME - Acme", "LONGNAME - Acme Ltd"}));
  // EntryNames keeps the whole file name for each shown entry, in the same order. This is how
  // LONGNAME12 and LONGNAME34 stay apart although their entries share a prefix.
  EXPECT_EQ(d.EntryNames(), (std::vector<std::string>{"RI121032", "AB", "LONGNAME12", "LONGNAME34"}));
  // The first entry starts selected, which leaves the list in its written order.
  EXPECT_EQ(d.Vendors().Selected(), 0);
}

TEST(VendorList, ChosenVendorGoesToTheFrontByItsWholeName) {
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("DG_DPA5", "Dash");
  f.AddVendor("LONGNAME12", "Long");
  f.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032,DG_DPA5,LONGNAME12\n");
  tidier::TidierDialog& d = f.Open();

  // The third of three goes first; the others keep their order and their spelling.
  d.Vendors().SetSelected(2);
  // Each SetSelected here is followed by VendorSelectionChanged, the call after which the proposal
  // is checked.
  d.VendorSelectionChanged();
  // Index 2 maps to EntryNames()[2], "LONGNAME12". It is taken out of
  // "RI121032,DG_DPA5,LONGNAME12" and put first.
  EXPECT_EQ(d.ProposedValue(), "LONGNAME12,RI121032,DG_DPA5");
  EXPECT_EQ(d.ProposedBox().Text(), "[RP1210Support]\r\nAPIImplementations=LONGNAME12,RI121032,DG_DPA5");
  d.Vendors().SetSelected(1);
  d.VendorSelectionChanged();
  // The move works on the previous proposal. DG_DPA5 leaves "LONGNAME12,RI121032,DG_DPA5" and goes
  // to the front, giving "DG_DPA5,LONGNAME12,RI121032".
  EXPECT_EQ(d.ProposedValue(), "DG_DPA5,LONGNAME12,RI121032");
  // The name matches without regard to case, the list keeps its own spelling "RI121032", and that
  // vendor's entry becomes the selected one.
  EXPECT_TRUE(d.MoveVendorToFront("ri121032"));
  EXPECT_EQ(d.ProposedValue(), "RI121032,DG_DPA5,LONGNAME12");
  EXPECT_EQ(d.Vendors().Selected(), 0);
  // "LONGNAME" is only the eight-column part of an entry, not a whole name. It is refused and the
  // proposal stays as it was.
  EXPECT_FALSE(d.MoveVendorToFront("LONGNAME"));
  EXPECT_EQ(d.ProposedValue(), "RI121032,DG_DPA5,LONGNAME12");
  // Reordering alone shows no message box.
  EXPECT_EQ(f.Messages(), std::vector<std::string>{});
}

// Blanks around each entry are trimmed and empty entries are dropped. Only the first entry equal
// to the name is removed, then the name is put in front.
TEST(MoveToFront, TakesOutTheFirstEqualEntryOnly) {
  EXPECT_EQ(tidier::MoveToFront("A,B,C", "C"), "C,A,B");
  EXPECT_EQ(tidier::MoveToFront("A, B,,C,", "B"), "B,A,C");
  EXPECT_EQ(tidier::MoveToFront("AB,A,AC", "A"), "A,AB,AC");  // not a part of another name
  // The first "A" is taken out and put in front again. The later "A" stays, so the list comes back
  // as it was.
  EXPECT_EQ(tidier::MoveToFront("A,B,A", "A"), "A,B,A");
  EXPECT_EQ(tidier::MoveToFront("A", "A"), "A");
  // MoveToFront still prefixes a name that is not listed. Refusing an unknown vendor is done by
  // MoveVendorToFront, not here.
  EXPECT_EQ(tidier::MoveToFront("A,B", "X"), "X,A,B");
  // Only the outer blanks are trimmed; "A B" keeps its inner blank.
  EXPECT_EQ(tidier::MoveToFront(" A B ,C D,E", "E"), "E,A B,C D");  // a vendor file's name may hold a blank
}

// The name is padded or cut to eight characters, then " - " and the vendor's name follow. An empty
// vendor name still leaves the separator.
TEST(VendorEntry, PadsOrCutsTheNameToEightColumns) {
  EXPECT_EQ(tidier::VendorEntry("AB", "Short"), "AB       - Short");
  EXPECT_EQ(tidier::VendorEntry("RI121032", "RLX"), "RI121032 - RLX");
  EXPECT_EQ(tidier::VendorEntry("LONGNAME12", ""), "LONGNAME - ");
}

// A master file as found in the field: comments, blank lines, other sections and keys, CR LF.
constexpr char kFieldMaster[] =
    ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\r\n"
    "; RP1210 master file\r\n"
    ";;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;\r\n"
    "\r\n"
    "[Other]\r\n"
    "APIImplementations=keep me\r\n"
    "\r\n"
    "[RP1210Support]\r\n"
    "; the list below\r\n"
    "APIImplementations = ri121032, RA1210R ,MISSING1\r\n"
    "Another=1\r\n"
    "\r\n"
    "[Last]\r\n"
    "x=y";

// The master file's bytes before Make Changes and the bytes expected after it.
struct WriteCase {
  const char* name;
  std::string before;
  std::string after;
};
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class MakeChanges : public ::testing::TestWithParam<WriteCase> {};

// Every row moves RA1210R (index 1) to the front. Only the [RP1210Support] key line is replaced.
// Comments, the [Other] key of the same name, "Another=1", the line ends and a missing final line
// end all stay as they were.
TEST_P(MakeChanges, BacksUpByteForByteAndRewritesOnlyTheOneKey) {
  const WriteCase& c = GetParam();
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("RA1210R", "RLX 7");
  f.WriteMaster(c.before);
  tidier::TidierDialog& d = f.Open();
  d.Vendors().SetSelected(1);
  d.VendorSelectionChanged();
  // Forget drops the load's messages (for the field file, the MISSING1 report and the problems
  // notice), so only Make Changes' own messages are checked.
  f.Forget();

  EXPECT_EQ(d.MakeChanges(), ChangeOutcome::Fixed);
  EXPECT_EQ(f.Master(), c.after);
  // The backup name is upper-case even though the master is "rp121032.ini". The first backup is
  // numbered 1 when none exist.
  const std::string backup = f.dir.File("RP121032.INI.bak-1");
  // The backup is the file before the rewrite, byte for byte, CR LF and all.
  EXPECT_EQ(testsupport::TempDir::Read(backup), c.before);
  EXPECT_EQ(d.BackupPath(), backup);
  EXPECT_EQ(f.Messages(), std::vector<std::string>{tidier::FixedMessage(f.MasterPath(), backup)});
}

// The field case's expected text is kFieldMaster with only the old key line's text swapped; its CR
// LF is left in place.
INSTANTIATE_TEST_SUITE_P(
    Files, MakeChanges,
    ::testing::Values(
        WriteCase{"field_file_crlf", kFieldMaster,
                  std::string(kFieldMaster)
                      .replace(std::string(kFieldMaster).find("APIImplementations = ri"),
                               std::string("APIImplementations = ri121032, RA1210R ,MISSING1").size(),
                               "APIImplementations=RA1210R,RI121032")},
        WriteCase{"plain_lf", "[RP1210Support]\nAPIImplementations=ri121032,RA1210R\n",
                  "[RP1210Support]\nAPIImplementations=RA1210R,RI121032\n"},
        WriteCase{"no_final_line_end", "[RP1210Support]\r\nAPIImplementations=RI121032, RA1210R",
                  "[RP1210Support]\r\nAPIImplementations=RA1210R,RI121032"}),
    [](const auto& p) { return std::string(p.param.name); });

#ifndef _WIN32
// Windows' file names match without regard to case: there the two names are one file.
TEST(MakeChangesTarget, WritesTheFileTheStartRead) {
  // Names differing only in case are two files here; the one read is the one rewritten.
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.WriteMaster("[RP1210Support]\nAPIImplementations=ri121032\n");
  // A second master whose name differs only in case, holding OTHER. A read or write of the wrong
  // file would show up in the values.
  const std::string other = f.dir.Write("RP121032.INI", "[RP1210Support]\nAPIImplementations=OTHER\n");
  tidier::TidierDialog& d = f.Open();
  EXPECT_EQ(d.CurrentValue(), "ri121032");
  EXPECT_EQ(d.MakeChanges(), ChangeOutcome::Fixed);
  EXPECT_EQ(f.Master(), "[RP1210Support]\nAPIImplementations=RI121032\n");
  EXPECT_EQ(testsupport::TempDir::Read(other), "[RP1210Support]\nAPIImplementations=OTHER\n");
  // The backup copies the lower-case file that was read, although the backup's own name is
  // upper-case.
  EXPECT_EQ(testsupport::TempDir::Read(d.BackupPath()), "[RP1210Support]\nAPIImplementations=ri121032\n");
}
#endif

// Backups and same-named directories already present, and the backup name expected next.
struct BackupCase {
  const char* name;
  std::vector<std::string> files;
  std::vector<std::string> directories;
  const char* next;
};
void PrintTo(const BackupCase& c, std::ostream* os) {
  *os << c.name;
}

class NextBackup : public ::testing::TestWithParam<BackupCase> {};

// Traced rows: files bak-1, bak-2 and bak-10 give bak-11. A file "rp121032.ini.BAK-4" gives bak-5.
// A file with text after "bak-" gives bak-1. A file bak-2 beside a directory bak-9 gives bak-3.
// Numbers longer than any integer lose their leading zeros and are still incremented.
TEST_P(NextBackup, TakesTheLargestNumberPlusOne) {
  const BackupCase& c = GetParam();
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  const std::string master = "[RP1210Support]\nAPIImplementations=ri121032\n";  // something to fix
  f.WriteMaster(master);
  // Each older backup gets its own content, so the final loop can prove none was overwritten.
  for (const auto& name : c.files) f.dir.Write(name, "older backup " + name);
  // Writing a file beneath the name makes that name a directory.
  for (const auto& name : c.directories) f.dir.Write(name + "/inside", "");
  tidier::TidierDialog& d = f.Open();

  ASSERT_EQ(d.MakeChanges(), ChangeOutcome::Fixed);
  EXPECT_EQ(d.BackupPath(), f.dir.File(c.next));
  EXPECT_EQ(testsupport::TempDir::Read(f.dir.File(c.next)), master);
  for (const auto& name : c.files)
    EXPECT_EQ(testsupport::TempDir::Read(f.dir.File(name)), "older backup " + name);
}

// With bak-2147483648 present, the next name is bak-2147483649: the numbers are compared beyond
// the range of int.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextBackup,
    ::testing::Values(
        BackupCase{"none", {}, {}, "RP121032.INI.bak-1"},
        BackupCase{"bak_1_2_10",
                   {"RP121032.INI.bak-1", "RP121032.INI.bak-2", "RP121032.INI.bak-10"},
                   {},
                   "RP121032.INI.bak-11"},
        BackupCase{"case_of_the_names_ignored", {"rp121032.ini.BAK-4"}, {}, "RP121032.INI.bak-5"},
        BackupCase{
            "only_directories", {}, {"RP121032.INI.bak-3", "RP121032.INI.bak-7"}, "RP121032.INI.bak-0"},
        BackupCase{"directory_numbers_skipped",
                   {"RP121032.INI.bak-2"},
                   {"RP121032.INI.bak-9"},
                   "RP121032.INI.bak-3"},
        BackupCase{"text_counts_as_zero", {"RP121032.INI.bak-old"}, {}, "RP121032.INI.bak-1"},
        BackupCase{"negative_number_counts_not", {"RP121032.INI.bak--5"}, {}, "RP121032.INI.bak-0"},
        BackupCase{"huge_number", {"RP121032.INI.bak-99999999999"}, {}, "RP121032.INI.bak-100000000000"},
        // Counting stopped at the largest int: every run after this one took bak-2147483648 again.
        BackupCase{"past_the_largest_int",
                   {"RP121032.INI.bak-2147483647", "RP121032.INI.bak-2147483648"},
                   {},
                   "RP121032.INI.bak-2147483649"},
        BackupCase{"longer_than_any_integer",
                   {"RP121032.INI.bak-0099999999999999999999999"},
                   {},
                   "RP121032.INI.bak-100000000000000000000000"},
        // The count skips directories; the name it gives must not be one, or every run fails on it.
        BackupCase{"next_name_taken_by_a_directory", {}, {"RP121032.INI.bak-0"}, "RP121032.INI.bak-1"},
        BackupCase{"next_names_taken_by_directories",
                   {"RP121032.INI.bak-1"},
                   {"RP121032.INI.bak-2", "RP121032.INI.bak-3"},
                   "RP121032.INI.bak-4"}),
    [](const auto& p) { return std::string(p.param.name); });

// The master is made read-only before Open.
TEST(MakeChangesFailures, ReadOnlyMasterIsReportedBeforeAnyBackup) {
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  const std::string master = "[RP1210Support]\nAPIImplementations=ri121032\n";
  f.WriteMaster(master);
  testsupport::TempDir::MakeReadOnly(f.MasterPath());
  tidier::TidierDialog& d = f.Open();
  f.Forget();

  // RightsMissing comes back before anything is written. The master keeps its text, and no file
  // matches the backup pattern.
  EXPECT_EQ(d.MakeChanges(), ChangeOutcome::RightsMissing);
  EXPECT_EQ(f.Messages(),
            std::vector<std::string>{"Unable to fix RP1210 INI File [" + f.MasterPath() +
                                     "]:  write permission on the file [" + f.MasterPath() +
                                     "] is missing (the file is read-only).  Changes have not been made; run "
                                     "Tidier as a user who has that right."});
  EXPECT_EQ(f.Master(), master);
  EXPECT_TRUE(f.Backups().empty());
}

// Three rows are tried. With 0755/0644, neither the file nor the directory is writable, and the
// file is named. With 0755/0666, only the directory lacks write permission, so it is named. With
// 0777/0644, the file is named.
TEST(MakeChangesFailures, OrdinaryUserInTheAdministratorsDirectoryTouchesNothing) {
  if (!testsupport::CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root to act as another user";
  struct Case {
    mode_t dirMode;
    mode_t fileMode;
    bool directoryNamed;
  };
  for (const Case& c : {Case{0755, 0644, false}, Case{0755, 0666, true}, Case{0777, 0644, false}}) {
    TidierFixture f;
    f.AddVendor("RI121032", "RLX 6 Plus");
    const std::string master = "[RP1210Support]\nAPIImplementations=ri121032\n";
    f.WriteMaster(master);
    ::chmod(f.MasterPath().c_str(), c.fileMode);
    ::chmod(f.dir.path().c_str(), c.dirMode);
    const std::string named = c.directoryNamed ? "directory [" + f.dir.path() : "file [" + f.MasterPath();
    // The closure runs as the other user and returns 1 for a wrong outcome, 2 for a wrong or extra
    // message, and 0 when both are right.
    const int result = testsupport::RunAsOrdinaryUser([&] {
      tidier::TidierDialog& d = f.Open();
      f.Forget();
      if (d.MakeChanges() != ChangeOutcome::RightsMissing) return 1;
      const auto messages = f.Messages();
      if (messages.size() != 1 ||
          messages[0].find("write permission on the " + named + "] is missing") == std::string::npos) {
        return 2;
      }
      return 0;
    });
    // The modes are printed in octal so a failing row reads as its chmod values.
    EXPECT_EQ(result, 0) << std::oct << c.dirMode << " " << c.fileMode;
    EXPECT_EQ(f.Master(), master);
    EXPECT_TRUE(f.Backups().empty());
  }
}

// Resetting the dialog without calling MakeChanges stands for Cancel.
TEST(Cancel, ReorderingAloneWritesNothing) {
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("RA1210R", "RLX 7");
  const std::string master = "[RP1210Support]\nAPIImplementations=ri121032, RA1210R\n";
  f.WriteMaster(master);
  {
    tidier::TidierDialog& d = f.Open();
    d.Vendors().SetSelected(1);
    d.VendorSelectionChanged();
    f.dialog.reset();  // Cancel: the dialog goes away
  }
  EXPECT_EQ(f.Master(), master);
  // The two vendor files and the master, with no backup beside them.
  EXPECT_EQ(platform::ScanDirectoryEntries(f.dir.path(), "*").size(), 3u);  // the three files, no more
}

// One way the start can fail, and the message expected before the "no vendors" notice.
struct StartFailure {
  const char* name;
  const char* master;  // nullptr: no master file
  bool vendorFile;
  const char* firstMessage;  // before the "no vendors" message; %m is the master path
};
void PrintTo(const StartFailure& c, std::ostream* os) {
  *os << c.name;
}

class StartFailures : public ::testing::TestWithParam<StartFailure> {};

// Each failure shows its cause, then kNoVendors. After that the dialog can change nothing, its
// list is empty, and MakeChanges returns NotPossible without a backup.
TEST_P(StartFailures, LeaveOnlyCancel) {
  const StartFailure& c = GetParam();
  TidierFixture f;
  if (c.vendorFile) f.AddVendor("RI121032", "RLX 6 Plus");
  if (c.master != nullptr) f.WriteMaster(c.master);
  tidier::TidierDialog& d = f.Open();

  std::string first = c.firstMessage;
  // The master path is substituted even when no master file was written; it is where the file was
  // looked for.
  first.replace(first.find("%m"), 2, f.MasterPath());
  // Only the no_vendor_file message holds %v, the path of the one listed vendor's missing file.
  if (first.find("%v") != std::string::npos) first.replace(first.find("%v"), 2, f.dir.File("RI121032.INI"));
  EXPECT_EQ(f.Messages(), (std::vector<std::string>{first, tidier::kNoVendors}));
  EXPECT_FALSE(d.CanChange());
  EXPECT_FALSE(d.MakeChangesButton().Enabled());
  EXPECT_EQ(d.Vendors().Count(), 0);
  EXPECT_EQ(d.MakeChanges(), ChangeOutcome::NotPossible);
  EXPECT_TRUE(f.Backups().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailures,
    ::testing::Values(
        StartFailure{"no_master_file", nullptr, true,
                     "ERROR:  Main RP1210 file (%m) not found in GetWindowsDirectory() directory."},
        StartFailure{
            "key_missing", "[RP1210Support]\nOther=1\n", true,
            "Main RP1210 INI file [%m] exists, however unable to read [RP1210Support]->APIImplementations "
            "from it."},
        StartFailure{"no_vendor_file", "[RP1210Support]\nAPIImplementations=RI121032\n", false,
                     "RP1210 API filename [%v] found in main RP1210 INI file [%m] does not exist and will be "
                     "ignored."}),
    [](const auto& p) { return std::string(p.param.name); });

// The report callback deletes the master part way through the load. Then the only message is that
// the master is not found, no "no vendors" notice follows, and the current box stays empty.
TEST(StartFailuresLate, MasterFileVanishingAfterTheLoadLeavesNothingToWrite) {
  TidierFixture f;
  // A vendor file without its Fax key makes the loader report while it loads; the report is the
  // moment to take the master file away.
  std::string vendor = rp1210test::CompleteVendor("RLX 6 Plus");
  // The erase runs from "Fax=" through its own '\n': the length is the newline's position minus
  // the start, plus one.
  vendor.erase(vendor.find("Fax="), vendor.find('\n', vendor.find("Fax=")) - vendor.find("Fax=") + 1);
  f.dir.Write("RI121032.ini", vendor);
  f.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032\n");
  // The environment is built by hand instead of through Open, so that the report callback can
  // remove the master.
  tidier::TidierEnvironment environment;
  environment.directory = [&] { return f.dir.path(); };
  environment.report = [&](const std::string&) {
    std::filesystem::remove(platform::FileSystemPath(f.MasterPath()));
  };
  // Sharing f.prompts lets f.Messages() see this dialog's boxes.
  tidier::TidierDialog d(f.prompts, environment);
  d.Initialise();

  EXPECT_EQ(f.Messages(), std::vector<std::string>{"ERROR:  Main RP1210 file (" + f.MasterPath() +
                                                   ") not found in GetWindowsDirectory() directory."});
  EXPECT_FALSE(d.CanChange());
  EXPECT_EQ(d.CurrentBox().Text(), "");
  EXPECT_EQ(d.MakeChanges(), ChangeOutcome::NotPossible);
  EXPECT_TRUE(f.Backups().empty());
}

TEST(Shield, ShownOnTheSystemVersionThatAsksForIt) {
  // Of the four versions tried, only 6.0 shows the shield.
  for (auto [major, minor, shown] : {std::tuple{6, 0, true}, {6, 1, false}, {10, 0, false}, {5, 1, false}}) {
    TidierFixture f;
    f.AddVendor("RI121032", "RLX 6 Plus");
    f.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032\n");
    // The version is read through the environment lambda, so it is set before Open.
    f.osVersion = {major, minor};
    EXPECT_EQ(f.Open().ShowShield(), shown) << major << "." << minor;
  }
}

}  // namespace
}  // namespace tidiertest
