// Ctrl-C and SIGTERM end kvdiag within a second whatever it is doing: in order (disconnected,
// tables and summary written, the run's own status) while it runs, and at the end of the interrupt
// watch's grace when a driver call does not return (which a handler that only set a flag never
// ended).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "sim_directory.h"
#include "testsupport/started_program.h"

namespace {

TEST(KvdiagInterrupt, EndsInOrderOrWhenADriverCallDoesNotReturn) {
  diag::testing::SimDirectory running({{150, "silent=1"}});
  diag::testing::SimDirectory blocked({{150, "silent=1"}});
  testsupport::InstallDriver(blocked.path(), "RI121032", KV_SCRIPT_DRIVER);
  struct Case {
    const char* name;
    int signal;
    std::string dir;
    std::string busy;  // the line after which the signal is sent
    int status;
    std::string end;  // the last lines
  };
  const std::string summary =
      "J1708 Client Disconnected...\nkvdiag: J1939: 0 messages read, none lost.\nkvdiag: J1708: 0 messages "
      "read, none lost.\n";
  const std::string late =
      "kvdiag: interrupted, and the run did not end within a second (a driver call that does not return?); "
      "ended without disconnecting.\n";
  const std::string connected = "Protocol=J1939)] - Connect SUCCESS.";
  const std::vector<Case> cases = {
      {"Ctrl-C while running", SIGINT, running.path(), connected, 0, summary},
      {"SIGTERM while running", SIGTERM, running.path(), connected, 0, summary},
      {"Ctrl-C in a connect that does not return", SIGINT, blocked.path(), "RP1210_ClientConnect blocks", 130,
       late},
      {"SIGTERM in a connect that does not return", SIGTERM, blocked.path(), "RP1210_ClientConnect blocks",
       130, late},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::StartedProgram kvdiag(KV_KVDIAG_PROGRAM, {"--dir", c.dir, "--device", "150", "--quiet"},
                                       {"SCRIPT_DRIVER_CONNECT_BLOCKS=1"});
    ASSERT_TRUE(kvdiag.WaitForLine(c.busy)) << kvdiag.Err();
    kvdiag.Signal(c.signal);
    const int status = kvdiag.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    const std::string& err = kvdiag.Err();
    EXPECT_EQ(err.substr(err.size() - std::min(err.size(), c.end.size())), c.end) << err;
  }
}

}  // namespace
#endif
