// The rp1210-info tool on a field-style RP1210 directory: several vendors, comment blocks, blank
// and malformed entries, mixed-case file names, a missing vendor file, tens of devices and a file
// of binary junk. Its output is compared byte for byte with the expected files beside the data.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the tool in `dir` (so that the RP1210 directory can be named relative to it and the
// expected output does not depend on where the test runs).
ToolRun RunTool(const TempDir& dir, const std::string& args) {
  const std::string command =
      "cd '" + dir.path() + "' && '" RP1210_INFO_PATH "' " + args + " >out.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = TempDir::Read(dir.File("out.txt"));
  run.err = TempDir::Read(dir.File("err.txt"));
  return run;
}

std::string Expected(const std::string& name) {
  return TempDir::Read(std::string(RP1210_TEST_DATA_DIR) + "/field_expected/" + name);
}

class Rp1210Info : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(RP1210_TEST_DATA_DIR) + "/field", dir.File("rp1210"));
  }
  TempDir dir;
};

TEST_F(Rp1210Info, ListsAFieldDirectoryWithBothFrontEnds) {
  struct Case {
    const char* args;
    const char* expected;  // base name of the expected .out and .err files
  };
  for (const Case& c : {Case{"--dir rp1210", "profile"}, Case{"--own-reader --dir rp1210", "own-reader"}}) {
    SCOPED_TRACE(c.args);
    const ToolRun run = RunTool(dir, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Expected(std::string(c.expected) + ".out"));
    EXPECT_EQ(run.err, Expected(std::string(c.expected) + ".err"));
  }
}

TEST_F(Rp1210Info, JsonCarriesTheSameInformation) {
  for (const char* args : {"--json --dir rp1210", "--json --own-reader --dir rp1210"}) {
    SCOPED_TRACE(args);
    const ToolRun run = RunTool(dir, args);
    EXPECT_EQ(run.status, 0);
    const nlohmann::json document = nlohmann::json::parse(run.out);
    const bool profile = document["frontEnd"] == "profile";
    EXPECT_EQ(
        document["vendorList"],
        "RI121032,Example Adapters RI Driver|RA1210R,Example Adapters Legacy|ACMELINK,AcmeLink Multi-Bus "
        "Adapters|ODDFILE,Odd \xef\xbf\xbd\xef\xbf\xbd Vendor");
    ASSERT_EQ(document["vendors"].size(), 4u);
    const nlohmann::json& acme = document["vendors"][2];
    EXPECT_EQ(acme["name"], "ACMELINK");
    EXPECT_EQ(acme["devices"].size(), 24u);
    EXPECT_EQ(acme["devices"][4]["port"], " COM7");
    EXPECT_EQ(acme["information"]["Fax"], nullptr);
    if (profile) {
      EXPECT_EQ(acme["devices"][9]["protocols"], "J1939|J1708|CAN|ISO15765");
    }
    // The same reports as the text run, collected instead of printed.
    std::string reports;
    for (const auto& report : document["reports"]) reports += report.get<std::string>();
    const std::string text = Expected(profile ? "profile.out" : "own-reader.out");
    EXPECT_EQ(reports, text.substr(0, text.find("vendors: ")));
    EXPECT_EQ(document["messages"].size(), 2u);
  }
}

// The listing comes first, then the bind result; the binder's own messages go to standard error.
TEST_F(Rp1210Info, BindsTheNamedImplementationAfterTheListing) {
  std::filesystem::create_directories(dir.File("rp1210/so"));
  std::filesystem::copy_file(RP1210_DRIVER_PLAIN, dir.File("rp1210/so/ri121032.so"));
  struct Case {
    const char* name;
    int status;
    const char* line;
  };
  for (const Case& c :
       {Case{"RI121032", 0, "bind RI121032.DLL: OK\n"}, Case{"ACMELINK", 1, "bind ACMELINK.DLL: FAILED\n"}}) {
    SCOPED_TRACE(c.name);
    const ToolRun run = RunTool(dir, std::string("--dir rp1210 --bind ") + c.name);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, Expected("profile.out") + c.line);
    const std::string listingErrors = Expected("profile.err");
    EXPECT_EQ(run.err.substr(0, listingErrors.size()), listingErrors);
    EXPECT_EQ(run.err.size() > listingErrors.size(), c.status != 0) << run.err;
  }
}

TEST_F(Rp1210Info, FailsWithoutVendorsAndOnUsageErrors) {
  struct Case {
    const char* args;
    int status;
    const char* out;
    const char* err;
  };
  const char* usage = "usage: rp1210-info [--dir DIR] [--own-reader] [--json] [--bind NAME]\n";
  for (const Case& c : {
           Case{"--dir empty", 1, "vendors: \n",
                "ERROR:  Main RP1210 file (empty/rp121032.ini) not found in GetWindowsDirectory() "
                "directory.\n"},
           Case{"--own-reader --dir empty", 1, "vendors: \n",
                "Error:  Main RP1210 INI file \"empty/rp121032.ini\" not found.\n"},
           Case{"--verbose", 2, "", usage},
           Case{"--dir", 2, "", usage},
           Case{"--dir rp1210 --bind", 2, "", usage},
       }) {
    SCOPED_TRACE(c.args);
    const ToolRun run = RunTool(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
