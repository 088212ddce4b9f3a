// rp1210-probe binds drivers with nothing of our code, so it checks a driver file itself before
// dlopen: a FIFO made the load wait for ever, a driver cut short killed it with SIGBUS.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "adapter_fixture.h"

namespace {

// Exit status is -1 when the probe did not exit normally, for example when a signal killed it;
// otherwise it is the probe's own exit code.
struct ProbeRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the probe through the shell with the temp dir, the implementation name RI121032, device 150
// and 0. Its stdout and stderr are redirected into files in the same dir and then read back.
ProbeRun RunProbe(const testsupport::TempDir& dir) {
  const std::string command = "'" RP1210_PROBE_PATH "' '" + dir.path() + "' RI121032 150 0 >'" +
                              dir.File("out.txt") + "' 2>'" + dir.File("err.txt") + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, testsupport::TempDir::Read(dir.File("out.txt")),
          testsupport::TempDir::Read(dir.File("err.txt"))};
}

TEST(Probe, RefusesADriverCutShortOrNoRegularFileAndLoadsAWholeOne) {
  const std::string driver = testsupport::TempDir::Read(VADAPTER_DRIVER_FILE);
  struct Case {
    const char* name;
    std::string err;  // after "cannot load <path>: "
  };
  // An empty err marks the one case that must load and connect.
  const std::vector<Case> cases = {
      {"cut", "cut short: a segment ends at byte "},
      {"fifo", "not a regular file\n"},
      {"whole", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh adapter, so each begins with the whole driver at so/ri121032.so.
    vadapter::test::Adapter adapter({{150, "silent=1"}}, "TimestampWeight=1000", false);
    const std::string path = adapter.dir.File("so/ri121032.so");
    adapter.dir.Write("rp121032.ini", "[RP1210Support]\nAPIImplementations=RI121032\n");
    // Replaces the driver with only its first 4096 bytes.
    if (c.name == std::string("cut")) adapter.dir.Write("so/ri121032.so", driver.substr(0, 4096));
    if (c.name == std::string("fifo")) {
      // mkfifo fails on an existing path, so the driver file must be removed first.
      ASSERT_EQ(std::remove(path.c_str()), 0);
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    const ProbeRun run = RunProbe(adapter.dir);
    if (c.err.empty()) {
      EXPECT_NE(run.out.find("connected to device 150"), std::string::npos) << run.out << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 1);
    // rfind(..., 0) == 0 checks for a prefix, because the cut-short message goes on with the byte
    // offset.
    EXPECT_EQ(run.err.rfind("cannot load " + path + ": " + c.err, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
#endif
