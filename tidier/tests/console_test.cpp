// The console front end as a script runs it: its output and its exit codes.
#include <gtest/gtest.h>

#include <string>

#include "testsupport/console_run.h"
#include "tidier_fixture.h"

namespace tidiertest {
namespace {

using testsupport::ConsoleRun;

// Runs the console program built as KV_TIDIER_CONSOLE with the given arguments and returns what it
// printed and its exit code.
ConsoleRun Tidier(const std::string& arguments) {
  return testsupport::RunConsole(KV_TIDIER_CONSOLE, arguments);
}

TEST(Console, CheckFixCheck) {
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  f.AddVendor("RA1210R", "RLX 7");
  // A blank after a comma, a name in lower case and a vendor without a file.
  f.WriteMaster("[RP1210Support]\r\nAPIImplementations=ri121032, RA1210R,MISSING1\r\n[Other]\r\nx=1\r\n");
  // The folder is quoted so that a path with blanks stays one argument.
  const std::string dir = " --dir \"" + f.dir.path() + "\"";

  const ConsoleRun check = Tidier(dir + " --check");
  // A list that needs repair makes --check exit 1.
  EXPECT_EQ(check.exitCode, 1);
  // The file's CR LF line ends are printed as plain line ends. The proposal drops the blank after
  // the comma and MISSING1, whose vendor file is absent, and writes ri121032 in the case of the
  // installed name.
  EXPECT_EQ(check.output,
            "RP1210 API filename [" + f.dir.File("MISSING1.INI") + "] found in main RP1210 INI file [" +
                f.MasterPath() +
                "] does not exist and will be ignored.\n"
                "There were problems found in the main RP1210 INI file.\n\n"
                "It is suggested that you click the \"Make Changes\" button to fix these problems.\n"
                "Current INI File (Untouched):\n"
                "[RP1210Support]\n"
                "APIImplementations=ri121032, RA1210R,MISSING1\n\n"
                "Proposed INI File (With Changes):\n"
                "[RP1210Support]\n"
                "APIImplementations=RI121032,RA1210R\n");

  const ConsoleRun fix = Tidier(dir + " --fix");
  EXPECT_EQ(fix.exitCode, 0) << fix.output;
  // No backup exists yet, so the first one is numbered 1.
  const std::string backup = f.dir.File("RP121032.INI.bak-1");
  EXPECT_NE(fix.output.find("SUCCESS:  RP1210 INI File [" + f.MasterPath() + "] backed up to [" + backup +
                            "] and INI file fixed.\n"),
            std::string::npos)
      << fix.output;
  // Only the key's value changes; the other section and the CR LF line ends stay as they were.
  EXPECT_EQ(f.Master(), "[RP1210Support]\r\nAPIImplementations=RI121032,RA1210R\r\n[Other]\r\nx=1\r\n");

  const ConsoleRun again = Tidier(dir + " --check");
  // Once repaired, the file counts as healthy and --check exits 0.
  EXPECT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(again.output.find("There were problems"), std::string::npos);

  // --first matches the vendor name in any case. The list already differs from the proposal, so a
  // second backup is made, numbered 2.
  const ConsoleRun first = Tidier(dir + " --fix --first ra1210r");
  EXPECT_EQ(first.exitCode, 0) << first.output;
  EXPECT_EQ(f.Master(), "[RP1210Support]\r\nAPIImplementations=RA1210R,RI121032\r\n[Other]\r\nx=1\r\n");
  EXPECT_EQ(f.Backups(), (std::vector<std::string>{"RP121032.INI.bak-1", "RP121032.INI.bak-2"}));
}

TEST(Console, ExitCodes) {
  TidierFixture f;
  f.AddVendor("RI121032", "RLX 6 Plus");
  const std::string dir = " --dir \"" + f.dir.path() + "\"";
  // A missing master file makes --check exit 2 and --fix exit 1.
  EXPECT_EQ(Tidier(dir + " --check").exitCode, 2);  // no master file
  EXPECT_EQ(Tidier(dir + " --fix").exitCode, 1);
  f.WriteMaster("[RP1210Support]\nAPIImplementations=NOFILE\n");
  // A list that names no installed vendor also exits 2.
  EXPECT_EQ(Tidier(dir + " --check").exitCode, 2);  // no vendors
  f.WriteMaster("[RP1210Support]\nAPIImplementations=RI121032\n");
  EXPECT_EQ(Tidier(dir + " --check").exitCode, 0);
  // Nothing to fix: nothing written, no backup.
  const ConsoleRun healthy = Tidier(dir + " --fix");
  EXPECT_EQ(healthy.exitCode, 0);
  EXPECT_NE(healthy.output.find("NO CHANGE:  RP1210 INI File [" + f.MasterPath() + "] already holds"),
            std::string::npos)
      << healthy.output;
  EXPECT_TRUE(f.Backups().empty());
  // An unknown --first name exits 1 before any backup is made.
  const ConsoleRun unknown = Tidier(dir + " --fix --first NOSUCH");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.output.find("No vendor named NOSUCH"), std::string::npos);
  EXPECT_TRUE(f.Backups().empty());

  // A missing or conflicting option, an unknown option and a missing value after --dir or --first
  // each exit 64 and print the usage text.
  for (const char* usage :
       {"", "--check --fix", "--check --first RI121032", "--dir", "--bogus", "--fix --first"}) {
    const ConsoleRun run = Tidier(usage);
    EXPECT_EQ(run.exitCode, 64) << usage;
    EXPECT_NE(run.output.find("usage: tidier"), std::string::npos) << usage;
  }
  EXPECT_EQ(Tidier("--help").exitCode, 0);
}

}  // namespace
}  // namespace tidiertest
