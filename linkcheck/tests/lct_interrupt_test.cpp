// Ctrl-C and SIGTERM end lct within a second whatever it is doing: in order (the client
// disconnected) when the test can stop, and at the end of the interrupt watch's grace when a
// driver call does not return (which a handler that only set a flag never ended).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "lct_fixture.h"
#include "testsupport/started_program.h"

namespace linkcheck::testing {
namespace {

TEST(LctInterrupt, EndsInOrderOrWhenADriverCallDoesNotReturn) {
  LctDir dir(
      {{"RI121032", Driver::Virtual, {{150, "silent=1"}}}, {"SCRIPTA", Driver::Script, {{1, "script=1"}}}});
  struct Case {
    const char* name;
    int signal;
    std::vector<std::string> args;
    std::string busy;  // the line after which the signal is sent
    std::string end;   // the last line
  };
  const std::vector<std::string> reading = {"--dir",     dir.path(), "--vendor",   "RI121032",
                                            "--device",  "150",      "--protocol", "J1939",
                                            "--seconds", "3600",     "--quiet"};
  const std::vector<std::string> blocked = {"--dir",    dir.path(), "--vendor",   "SCRIPTA",
                                            "--device", "1",        "--protocol", "J1939"};
  const std::string disconnected = "lct: test interrupted; the client was disconnected.\n";
  const std::string late =
      "lct: interrupted, and the test did not stop within a second (a driver call that does not return?); "
      "ended without disconnecting.\n";
  const std::vector<Case> cases = {
      {"Ctrl-C while reading", SIGINT, reading, "Attempting read of the [J1939] databus", disconnected},
      {"SIGTERM while reading", SIGTERM, reading, "Attempting read of the [J1939] databus", disconnected},
      {"Ctrl-C in a connect that does not return", SIGINT, blocked, "RP1210_ClientConnect blocks", late},
      {"SIGTERM in a connect that does not return", SIGTERM, blocked, "RP1210_ClientConnect blocks", late},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::StartedProgram lct(LCT_PROGRAM, c.args, {"SCRIPT_DRIVER_CONNECT_BLOCKS=1"});
    ASSERT_TRUE(lct.WaitForLine(c.busy)) << lct.Err();
    lct.Signal(c.signal);
    const int status = lct.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_GE(lct.Err().size(), c.end.size());
    EXPECT_EQ(lct.Err().substr(lct.Err().size() - std::min(lct.Err().size(), c.end.size())), c.end)
        << lct.Err();
  }
}

}  // namespace
}  // namespace linkcheck::testing
#endif
