// lct, run in-process on real RP1210 directories: options, exit status, what goes to which stream,
// the JSON object and the listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lct_fixture.h"
#include "lct_options.h"
#include "lct_run.h"

namespace linkcheck::testing {
namespace {

using namespace linkcheck::console;

struct Captured {
  int status = -1;
  std::string out;
  std::string err;
};

#ifdef _WIN32
// A stream that hands its text over when closed: a temporary file, as Windows' C library has no
// memory streams.
class MemoryStream {
 public:
  MemoryStream() : stream_(std::tmpfile()) {}
  ~MemoryStream() { Close(); }
  std::FILE* get() const { return stream_; }
  std::string Close() {
    if (stream_ == nullptr) return text_;
    std::fflush(stream_);
    std::rewind(stream_);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream_)) > 0) text_.append(buffer, n);
    std::fclose(stream_);
    stream_ = nullptr;
    return text_;
  }

 private:
  std::FILE* stream_;
  std::string text_;
};
#else
// A memory stream that hands its text over when closed.
class MemoryStream {
 public:
  MemoryStream() : stream_(open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    Close();
    std::free(data_);
  }
  std::FILE* get() const { return stream_; }
  std::string Close() {
    if (stream_ != nullptr) {
      std::fclose(stream_);
      stream_ = nullptr;
    }
    return data_ != nullptr ? std::string(data_, size_) : std::string();
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};
#endif

// `flood`: the RP1210 directory whose flood device (`device`, manual clock) moves with the test's
// time, jumping `burst` further at the first pause.
Captured Lct(const std::vector<std::string>& args, const std::string& flood = {}, short device = 153,
             std::chrono::milliseconds burst = {}) {
  const Parsed parsed = ParseOptions(args);
  if (!parsed.options) return {kUsage, {}, parsed.error};
  MemoryStream out;
  MemoryStream err;
  ManualClock clock =
      flood.empty()
          ? ManualClock()
          : ManualClock(platform::VendorLibraryPath("RI121032", nullptr, flood).value_or(""), device, burst);
  Captured c;
  c.status = RunLct(*parsed.options, out.get(), err.get(), clock);
  c.out = out.Close();
  c.err = err.Close();
  return c;
}

class LctTest : public ::testing::Test {
 protected:
  LctDir dir_{{{"RI121032",
                Driver::Virtual,
                {{151, "silent=1"}, {153, "flood=2000;clock=manual"}, {154, "flood=1000000;clock=manual"}}},
               {"SCRIPTB", Driver::Script, {{1, "script=1"}}}}};
  std::vector<std::string> Test(const std::string& vendor, const std::string& device) {
    return {"--dir", dir_.path(), "--vendor", vendor, "--device", device, "--protocol", "J1939"};
  }
};

TEST_F(LctTest, ExitStatusTellsHowFarTheTestGot) {
  const struct {
    std::string vendor;
    std::string device;
    int status;
    std::string reportStart;  // empty: no report
  } cases[] = {
      {"RI121032", "153", kTestPassed, "SUCCESS - Successful connect to Device# [153]"},
      {"RI121032", "151", kNoMessages, "SUCCESS - Successful connect to Device# [151]"},
      {"RI121032", "999", kConnectFailed, "FAILURE - Unable to connect to Device# [999]"},
      {"MISSING", "1", kNotBound, ""},
  };
  for (const auto& c : cases) {
    const Captured r = Lct(Test(c.vendor, c.device), dir_.path());
    EXPECT_EQ(r.status, c.status) << c.device;
    EXPECT_EQ(r.err.substr(0, 56), "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.3\n") << c.device;
    const std::size_t report = r.out.find(c.reportStart.empty() ? "SUCCESS" : c.reportStart);
    if (c.reportStart.empty()) {
      EXPECT_EQ(report, std::string::npos);
      EXPECT_NE(r.err.find("Unable to load library [MISSING.DLL]"), std::string::npos);
    } else {
      ASSERT_NE(report, std::string::npos) << c.device;
      // Data lines first, then the report, whose lines keep their CR LF and padding.
      const std::string text = r.out.substr(report);
      EXPECT_EQ(text.find("\r\n" + std::string(82, ' ') + "\r\n"), text.find("\r\n"));
      EXPECT_EQ(r.out.substr(0, report).find("SUCCESS"), std::string::npos);
    }
  }
}

TEST_F(LctTest, DataLinesGoToStandardOutputUnlessQuiet) {
  Captured r = Lct(Test("RI121032", "153"), dir_.path());
  ASSERT_EQ(r.status, kTestPassed);
  EXPECT_EQ(r.out.substr(0, 41), "TS[0]:[00][FF][00][06][80][FF][00][00][00");
  std::vector<std::string> args = Test("RI121032", "153");
  args.push_back("--quiet");
  r = Lct(args, dir_.path());
  EXPECT_EQ(r.out.substr(0, 7), "SUCCESS");
  // 2,000 messages a second, every one read: those due up to the last pass, at 5.999 s.
  EXPECT_NE(r.out.find("There were 11999 messages seen in 5 seconds."), std::string::npos)
      << r.out.substr(0, 400);
  // Status lines: "\n" line ends on the console; the claim's trace also goes there.
  EXPECT_NE(r.err.find("Claim of J1939 Address [249] successful.\n"), std::string::npos);
  EXPECT_NE(r.err.find("RP1210_SendCommand(\"Protect_J1939_Address\") OK \n"), std::string::npos);
}

TEST_F(LctTest, JsonHoldsTheWholeResult) {
  std::vector<std::string> args = Test("RI121032", "151");
  args.insert(args.end(), {"--json", "--seconds", "2"});
  const Captured r = Lct(args);
  EXPECT_EQ(r.status, kNoMessages);
  // Everything the test says is in the object; only the address claim's trace is left for the console.
  EXPECT_EQ(r.err, "RP1210_SendCommand(\"Protect_J1939_Address\") OK \n");
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["messageCount"], 0);
  EXPECT_EQ(j["testDurationSeconds"], 2);
  EXPECT_EQ(j["connectOutcome"], "Passed");
  EXPECT_EQ(j["readOutcome"], "Failed");
  EXPECT_EQ(j["exitStatus"], kNoMessages);
  EXPECT_EQ(j["statusLines"].back(), "RP1210_ReadMessage() FAILED.  Failure to see messages on databus!");
  EXPECT_EQ(j["report"].get<std::string>().substr(0, 45), "SUCCESS - Successful connect to Device# [151]");
}

// A read period that lost messages did not pass, however many it saw: status 5, and the counts in
// a status line and in the JSON object; the report keeps its texts.
TEST_F(LctTest, LostMessagesAreSaidCountedAndStatusFive) {
  std::vector<std::string> args = Test("RI121032", "154");
  args.insert(args.end(), {"--json", "--seconds", "1"});
  // 100 ms of the generator at once: 100,000 messages, more than the adapter's receive queue holds.
  const Captured r = Lct(args, dir_.path(), 154, std::chrono::milliseconds(100));
  EXPECT_EQ(r.status, kReadProblems);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["exitStatus"], kReadProblems);
  EXPECT_EQ(j["readOutcome"], "Passed");
  EXPECT_EQ(j["readErrors"], 1);
  EXPECT_EQ(j["lossNotices"], 1);
  ASSERT_TRUE(j["lostMessages"].is_number()) << j.dump();
  const auto lost = j["lostMessages"].get<std::uint64_t>();
  EXPECT_GT(lost, 0u);
  EXPECT_EQ(j["statusLines"].back(), "WARNING:  RP1210_ReadMessage() failed 1 time; " + std::to_string(lost) +
                                         " messages were lost (the adapter's count).");
  EXPECT_EQ(j["report"].get<std::string>().substr(0, 45), "SUCCESS - Successful connect to Device# [154]");

  // The same run without losses: no counts said, status 0.
  args = Test("RI121032", "154");
  args.insert(args.end(), {"--json", "--seconds", "1"});
  const auto kept = nlohmann::json::parse(Lct(args, dir_.path(), 154).out);
  EXPECT_EQ(kept["exitStatus"], kTestPassed);
  EXPECT_EQ(kept["readErrors"], 0);
  EXPECT_EQ(kept["lostMessages"], 0);
  EXPECT_EQ(kept["statusLines"].back().get<std::string>().substr(0, 32), "RP1210_ReadMessage() SUCCESS.  T");
}

TEST_F(LctTest, ListPrintsTheWindowsListsAndTheHealthCheck) {
  const Captured r = Lct({"--list", "--dir", dir_.path()});
  EXPECT_EQ(r.status, kTestPassed);
  EXPECT_EQ(r.out,
            "RI121032 - Vendor RI121032\n"
            "    151 - RI121032 device 151 -  USB\n"
            "        J1708\n"
            "        J1939\n"
            "    153 - RI121032 device 153 -  USB\n"
            "        J1708\n"
            "        J1939\n"
            "    154 - RI121032 device 154 -  USB\n"
            "        J1708\n"
            "        J1939\n"
            "SCRIPTB  - Vendor SCRIPTB\n"
            "    1   - SCRIPTB device 1 -  USB\n"
            "        J1708\n"
            "        J1939\n"
            "RP121032.INI health check: no problems found.\n");

  dir_.Write("rp121032.ini", "[RP1210Support]\nAPIImplementations=RI121032,GONE\n");
  const Captured problems = Lct({"--list", "--json", "--dir", dir_.path()});
  const auto j = nlohmann::json::parse(problems.out);
  EXPECT_EQ(j["vendors"].size(), 1u);
  EXPECT_EQ(j["vendors"][0]["devices"][1]["protocols"][1], "J1939");
  EXPECT_FALSE(j["iniHealthy"]);
  EXPECT_NE(problems.err.find("GONE.INI] found in main RP1210 INI file"), std::string::npos);
}

TEST(LctOptions, WrongCommandLinesAreUsageErrorsAndNoVendorsIsFour) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"--vendor", "RI121032", "--device", "150"},
      {"--vendor", "RI121032", "--device", "150", "--protocol"},
      {"--vendor", "A", "--device", "1", "--protocol", "J1939", "--seconds", "0"},
      {"--vendor", "A", "--device", "1", "--protocol", "J1939", "--seconds", "5s"},
      {"--vendor", "A", "--device", "32768", "--protocol", "J1939"},
      {"--vendor", "A", "--device", "9223372036854775807", "--protocol", "J1939"},
      {"--vendor", "A", "--device", "150x", "--protocol", "J1939"},
      {"--list", "--vendor", "A"},
      {"--frobnicate"},
  };
  for (const auto& args : wrong) {
    const Captured r = Lct(args);
    EXPECT_EQ(r.status, kUsage);
    EXPECT_EQ(r.err.substr(0, 5), "lct: ");
  }
  testsupport::TempDir empty;
  const Captured r = Lct({"--dir", empty.path(), "--vendor", "A", "--device", "1", "--protocol", "J1939"});
  EXPECT_EQ(r.status, kNoVendors);
  EXPECT_NE(r.err.find("There were no vendors found in the RP121032.INI file."), std::string::npos);
  EXPECT_EQ(Lct({"--list", "--dir", empty.path()}).status, kNoVendors);
  EXPECT_EQ(Lct({"--help"}).status, kTestPassed);
}

}  // namespace
}  // namespace linkcheck::testing
