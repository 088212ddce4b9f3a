// The rp1210-info tool on a field-style RP1210 directory: several vendors, comment blocks, blank
// and malformed entries, mixed-case file names, a missing vendor file, tens of devices and a file
// of binary junk. Its output is compared byte for byte with the expected files beside the data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "testsupport/driver_files.h"
#include "testsupport/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace {

using testsupport::TempDir;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

#ifdef _WIN32
// The tool writes text files: CR LF line ends on Windows.
std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Runs the tool in `dir` (so that the RP1210 directory can be named relative to it and the
// expected output does not depend on where the test runs).
ToolRun RunTool(const TempDir& dir, const std::string& args) {
  // The tool's path as the build names it may lack a drive; it is the test's own drive.
  static const std::wstring tool = std::filesystem::absolute(RP1210_INFO_PATH).wstring();
  const std::wstring command = L"cd /d \"" + platform::FileSystemPath(dir.path()).wstring() + L"\" && \"" +
                               tool + L"\" " + platform::FileSystemPath(args).wstring() +
                               L" >out.txt 2>err.txt";
  ToolRun run;
  run.status = ::_wsystem(command.c_str());
  run.out = WithoutCarriageReturns(TempDir::Read(dir.File("out.txt")));
  run.err = WithoutCarriageReturns(TempDir::Read(dir.File("err.txt")));
  return run;
}
#else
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
#endif

#ifdef _WIN32
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}
#endif

// The texts as this system shows them. Windows joins paths with "\\". Its profile reader takes a
// vendor file without a byte order mark that is no UTF-8 in the ANSI code page (Windows-1252 here),
// as Windows' own does, so ODDFILE's stray bytes come out as the letters they stand for there.
std::string OnThisSystem(std::string text, bool profile) {
#ifdef _WIN32
  ReplaceAll(text, "rp1210/", "rp1210\\");
  ReplaceAll(text, "empty/", "empty\\");
  if (profile) {
    // As the file holds them, and as JSON shows them when they are not UTF-8.
    ReplaceAll(text, "Odd \xe9\xff Vendor", "Odd \xc3\xa9\xc3\xbf Vendor");
    ReplaceAll(text, "Odd \xef\xbf\xbd\xef\xbf\xbd Vendor", "Odd \xc3\xa9\xc3\xbf Vendor");
    ReplaceAll(text, "9,Nine,\xc3(bad utf8", "9,Nine,\xc3\x83(bad utf8");
  }
#else
  (void)profile;
#endif
  return text;
}

std::string Expected(const std::string& name) {
  const std::string text = TempDir::Read(std::string(RP1210_TEST_DATA_DIR) + "/field_expected/" + name);
  return OnThisSystem(text, name.rfind("profile", 0) == 0);
}

class Rp1210Info : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(RP1210_TEST_DATA_DIR) + "/field",
                          platform::FileSystemPath(dir.File("rp1210")));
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
    // Bytes that are no UTF-8 are replaced in the document.
    EXPECT_EQ(
        document["vendorList"],
        OnThisSystem("RI121032,Example Adapters RI Driver|RA1210R,Example Adapters Legacy|ACMELINK,AcmeLink "
                     "Multi-Bus Adapters|ODDFILE,Odd \xef\xbf\xbd\xef\xbf\xbd Vendor",
                     profile));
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
  testsupport::InstallDriver(dir.File("rp1210"), "RI121032", RP1210_DRIVER_PLAIN);
  struct Case {
    const char* name;
    int status;
    const char* line;
  };
  for (const Case& c : {Case{"RI121032", 0,
                             "bind RI121032.DLL: OK\n"
                             "  RP1210_ClientConnect        RP1210_ClientConnect\n"
                             "  RP1210_ClientDisconnect     RP1210_ClientDisconnect\n"
                             "  RP1210_ReadMessage          RP1210_ReadMessage\n"
                             "  RP1210_SendMessage          RP1210_SendMessage\n"
                             "  RP1210_SendCommand          RP1210_SendCommand\n"
                             "  RP1210_ReadVersion          RP1210_ReadVersion\n"
                             "  RP1210_ReadDetailedVersion  RP1210_ReadDetailedVersion\n"
                             "  RP1210_GetHardwareStatus    RP1210_GetHardwareStatus\n"
                             "  RP1210_GetErrorMsg          RP1210_GetErrorMsg\n"
                             "  RP1210_GetLastErrorMsg      RP1210_GetLastErrorMsg\n"},
                        Case{"ACMELINK", 1, "bind ACMELINK.DLL: FAILED\n"}}) {
    SCOPED_TRACE(c.name);
    const ToolRun run = RunTool(dir, std::string("--dir rp1210 --bind ") + c.name);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, Expected("profile.out") + c.line);
    const std::string listingErrors = Expected("profile.err");
    EXPECT_EQ(run.err.substr(0, listingErrors.size()), listingErrors);
    EXPECT_EQ(run.err.size() > listingErrors.size(), c.status != 0) << run.err;
  }
}

// A driver file the loader would crash or hang on fails the bind with the reason; the tool ends.
TEST_F(Rp1210Info, ADriverCutShortOrNoRegularFileFailsTheBind) {
  const std::string driver = TempDir::Read(RP1210_DRIVER_PLAIN);
  const std::string path = testsupport::InstallDriver(dir.File("rp1210"), "RI121032", RP1210_DRIVER_PLAIN);
  struct Case {
    const char* name;
    const char* reason;  // POSIX: the loader's line after the LoadLibrary line
  };
  std::vector<Case> cases = {{"first 4096 bytes", "is cut short: its program headers name "}};
#ifndef _WIN32
  cases.push_back({"FIFO", "is a FIFO, not a regular file\n"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == std::string("FIFO")) {
#ifndef _WIN32
      ASSERT_EQ(std::remove(path.c_str()), 0);
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
#endif
    } else {
      std::ofstream(platform::FileSystemPath(path), std::ios::binary | std::ios::trunc)
          << driver.substr(0, 4096);
    }
    const ToolRun run = RunTool(dir, "--dir rp1210 --bind RI121032");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Expected("profile.out") + "bind RI121032.DLL: FAILED\n");
    const std::string failed = "Error:  LoadLibrary( RI121032.DLL ) failed! \n        ";
    ASSERT_NE(run.err.find(failed), std::string::npos) << run.err;
#ifndef _WIN32
    EXPECT_EQ(run.err.substr(run.err.find(failed) + failed.size()).rfind(path + " " + c.reason, 0), 0u)
        << run.err;
#endif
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
    EXPECT_EQ(run.err, OnThisSystem(c.err, false));
  }
}

}  // namespace
