// The console front end as a script runs it: its output and its exit codes.
#include <gtest/gtest.h>

#include <string>

#include "options_fixture.h"
#include "testsupport/console_run.h"

namespace optionstest {
namespace {

using testsupport::ConsoleRun;

// Runs the console program built as KV_RLXOPTIONS_CONSOLE with the given argument string and
// returns its output and exit code.
ConsoleRun RlxOptions(const std::string& arguments) {
  return testsupport::RunConsole(KV_RLXOPTIONS_CONSOLE, arguments);
}

TEST(Console, OffThenOnKeepsEveryOtherParameter) {
  OptionsFixture f;
  // The token is last so that off, which removes it, and on, which appends it at the end, give
  // back the original text byte for byte.
  const std::string original = DriverIni("Baud=Auto,Channel=1,FAST_TRANSPORT");
  f.WriteIni(original);
  // The directory is quoted so a path with blanks stays one argument.
  const std::string dir = " --dir \"" + f.dir.path() + "\"";

  // Without --on or --off the program only prints the path, the key as read and the choice, and
  // exits with 0.
  const ConsoleRun state = RlxOptions(dir);
  EXPECT_EQ(state.exitCode, 0);
  EXPECT_EQ(state.output, f.IniPath() +
                              "\n[ProtocolInformation100] ProtocolParams=Baud=Auto,Channel=1,FAST_TRANSPORT\n"
                              "J1939 Fast Transport Layer: On (Default)\n");

  const ConsoleRun off = RlxOptions(dir + " --off");
  EXPECT_EQ(off.exitCode, 0);
  EXPECT_EQ(off.output, f.IniPath() +
                            "\n[ProtocolInformation100] ProtocolParams=Baud=Auto,Channel=1,FAST_TRANSPORT\n"
                            "J1939 Fast Transport Layer: On (Default)\n"
                            "SUCCESS:  Fast Transport Option turned OFF.\n"
                            "[ProtocolInformation100] ProtocolParams=Baud=Auto,Channel=1\n");
  EXPECT_EQ(f.Ini(), DriverIni("Baud=Auto,Channel=1"));

  // Turning off a value that is already off still exits with 0 and says nothing has been changed.
  const ConsoleRun offAgain = RlxOptions(dir + " --off");
  EXPECT_EQ(offAgain.exitCode, 0);
  EXPECT_NE(offAgain.output.find("Fast Transport Option is already OFF; nothing has been changed.\n"),
            std::string::npos);

  const ConsoleRun on = RlxOptions(dir + " --on");
  EXPECT_EQ(on.exitCode, 0);
  EXPECT_NE(on.output.find("SUCCESS:  Fast Transport Option turned ON.\n"), std::string::npos);
  EXPECT_EQ(f.Ini(), original);
}

TEST(Console, ExitCodes) {
  OptionsFixture f;
  const std::string dir = " --dir \"" + f.dir.path() + "\"";
  // The fixture's directory holds no INI file here, so the read fails and the exit code is 1.
  const ConsoleRun missing = RlxOptions(dir + " --on");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("FAILURE:   Unable to read from INI file"), std::string::npos);

  // Each of these is a usage error with exit code 64: two switches together, --dir without a
  // value, an unknown option and a bare word.
  for (const char* usage : {"--on --off", "--dir", "--bogus", "on"}) {
    const ConsoleRun run = RlxOptions(usage);
    EXPECT_EQ(run.exitCode, 64) << usage;
    EXPECT_NE(run.output.find("usage: rlxoptions"), std::string::npos) << usage;
  }
  EXPECT_EQ(RlxOptions("--help").exitCode, 0);
}

}  // namespace
}  // namespace optionstest
