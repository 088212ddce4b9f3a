// The test run over the real binder: the virtual adapter for the paths a real adapter takes, the
// scripted driver for answers the virtual adapter never gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lct_fixture.h"
#include "linkcheck/test_run.h"
#include "rp1210/config.h"
#include "script_driver.h"
#include "ui/prompts.h"
#include "ui/text_display.h"

namespace linkcheck::testing {
namespace {

// The device set up with the truck scenario and the manual clock in the fixture, so its reads
// produce messages.
constexpr int kTruck = 150;
// The device set up with "silent=1": it connects, but no messages are seen on the bus.
constexpr int kSilent = 151;

// Unlike CheckedLines in the report test, this splits on CR LF without checking padding or
// trimming, and drops any text after the last CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// One vendor over the virtual adapter and two over the scripted drivers, with a test run over the
// bound table of one configuration.
class TestRunTest : public ::testing::Test {
 protected:
  // The initializer order follows the declaration order. dir_ must exist before clock_ asks it for
  // the driver file, and errors_, set by its default initializer, must be open before Settings()
  // hands it to run_, which is declared last.
  TestRunTest()
      : dir_({{"RI121032",
               Driver::Virtual,
               {{kTruck, "truck=demo-truck.scn;clock=manual"}, {kSilent, "silent=1"}}},
              {"SCRIPTB", Driver::Script, {{1, "script=1"}}},
              {"SCRIPTA", Driver::ScriptRp1210A, {{1, "script=1"}}}}),
        config_(rp1210::FrontEnd::Profile, Hooks()),
        clock_(dir_.DriverFile("RI121032"), kTruck),
        output_(status_, data_),
        run_(config_.api, output_, prompts_, clock_, Settings()) {}

  // The directory hook reads dir_ each time it is called, so a vendor added to dir_ after
  // construction (as MissingDriver does) is still found. Reports from the configuration are
  // discarded.
  rp1210::ConfigHooks Hooks() {
    rp1210::ConfigHooks hooks;
    hooks.directory = [this] { return dir_.path(); };
    hooks.report = [](const std::string&) {};
    return hooks;
  }
  // Tracing is switched off, and driver errors go to the temporary file instead of the console.
  TestSettings Settings() {
    TestSettings s;
    s.rp1210Dir = dir_.path();
    s.traceStream = nullptr;
    s.traceSecondary = nullptr;
    s.errorStream = errors_;
    return s;
  }
  // std::tmpfile may return null, so the file is closed only if it was opened.
  ~TestRunTest() override {
    if (errors_ != nullptr) std::fclose(errors_);
  }

  // Binds the scripted driver of `vendor` and returns one of its controls.
  template <typename F>
  F Control(const char* name) {
    // Looks the symbol up in whatever library config_.api has bound at the time, so this is only
    // meaningful after Begin() has bound the scripted driver.
    return reinterpret_cast<F>(config_.api.library.Symbol(name));
  }
  // Begin() for the scripted driver, then the script, then Body().
  template <typename Script>
  TestRun::End RunScripted(const char* vendor, const std::string& protocol, Script script) {
    // If the bind fails, the script never runs. Otherwise the script sets up driver answers
    // between the bind and Body(), where the connect happens: the ClientIds test sets the connect
    // result here and sees ConnectFailed come back from Body().
    if (!run_.Begin({vendor, "1", protocol})) return TestRun::End::NotBound;
    script();
    return run_.Body();
  }
  std::vector<std::string> StatusLines() const { return Lines(status_.Text()); }
  std::vector<std::string> DataLines() const { return Lines(data_.Text()); }

  // The temporary RP1210 directory with the three vendors. It is also what the configuration's
  // directory hook and Settings().rp1210Dir point at.
  LctDir dir_;
  std::FILE* errors_ = std::tmpfile();
  rp1210::Rp1210Config config_;
  // The manual clock of the virtual adapter's driver file: it moves time forward as the test
  // sleeps, so the read period ends without waiting in real time.
  ManualClock clock_;
  ui::TextDisplayModel status_;
  ui::TextDisplayModel data_;
  // Writes the test's status lines into status_ and one line per message read into data_.
  DisplayOutput output_;
  // Records the message boxes instead of showing them; the tests read them back through
  // Messages().
  ui::ScriptedPrompts prompts_;
  TestRun run_;
};

// Run() does the whole test in one call; the status window must hold exactly these lines, in this
// order.
TEST_F(TestRunTest, ScriptedTruckPassesWithEveryStepInOrder) {
  EXPECT_EQ(run_.Run({"RI121032", std::to_string(kTruck), "J1939"}), TestRun::End::Completed);
  const std::vector<std::string> expected = {
      "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.3",
      "RI121032.DLL: CompanyName          Tarnwell Group",
#ifdef _WIN32
      // The version resource of the DLL the tests install under every name (RA1210R.DLL).
      "RI121032.DLL: FileDescription      RP1210 driver of the virtual adapter (simulated RLX 7)",
      "RI121032.DLL: FileVersion          1.0.0.0",
      "RI121032.DLL: LegalCopyright       Copyright (C) Tarnwell Group",
      "RI121032.DLL: OriginalFilename     RA1210R.DLL",
      "RI121032.DLL: ProductName          RP1210 virtual adapter",
      "RI121032.DLL: ProductVersion       1.0.0.0",
#else
      "RI121032.DLL: FileDescription      Virtual RP1210 adapter (simulated truck, no hardware)",
      "RI121032.DLL: FileVersion          1.0.0.0",
      "RI121032.DLL: LegalCopyright       Copyright (C) Tarnwell Group",
      "RI121032.DLL: OriginalFilename     virtual_adapter.so",
      "RI121032.DLL: ProductName          Tarnwell Group Virtual Adapter",
      "RI121032.DLL: ProductVersion       1.0",
#endif
      "[RP1210_ClientConnect (Device=150, Protocol=J1939, 0, 0, 0)] - Connect SUCCESS.",
      "Claim of J1939 Address [249] successful.",
      "[RP1210_ReadVersion] Returns DLL Version = 1.0, API Version = 3.0",
      "[RP1210_ReadDetailedVersion] Returns API=3.00, DLL=1.0.0, FW=virtual 1.0",
      "[RP1210_Set_All_Filters_States_to_Pass] Returns SUCCESS.",
      "Attempting read of the [J1939] databus using DLL[RI121032.DLL] and Device[150]",
      "RP1210_ReadMessage() SUCCESS.  There were " + std::to_string(run_.MessageCount()) +
          " messages seen in 5 seconds.",
  };
  // The count in the last line is taken from the run itself, so only the wording and the seconds
  // are fixed here.
  EXPECT_EQ(StatusLines(), expected);
  EXPECT_GT(run_.MessageCount(), 100);
  // The data window holds one line per message read.
  EXPECT_EQ(static_cast<int>(DataLines().size()), run_.MessageCount());
  EXPECT_EQ(run_.ConnectOutcome(), TestOutcome::Passed);
  EXPECT_EQ(run_.ReadOutcome(), TestOutcome::Passed);
  // Whole seconds: from second 0 the period runs while the time is at most second 5.
  EXPECT_EQ(clock_.Milliseconds(), 6000);
  // A passing test shows no message box.
  EXPECT_TRUE(prompts_.Messages().empty());
  // The report repeats the same count that the status window showed.
  EXPECT_NE(run_.Report().find("     => There were " + std::to_string(run_.MessageCount()) +
                               " messages seen in 5 seconds."),
            std::string::npos);
}

// A run that connects but sees nothing fails only the read. It is followed by a second run on the
// same TestRun, whose unknown device fails the connect.
TEST_F(TestRunTest, SilentBusFailsTheReadAndUnknownDeviceTheConnect) {
  EXPECT_EQ(run_.Run({"RI121032", std::to_string(kSilent), "J1939"}), TestRun::End::Completed);
  EXPECT_EQ(StatusLines().back(), "RP1210_ReadMessage() FAILED.  Failure to see messages on databus!");
  EXPECT_EQ(run_.ConnectOutcome(), TestOutcome::Passed);
  EXPECT_EQ(run_.ReadOutcome(), TestOutcome::Failed);
  // A failed read after a passed connect selects the read-failure report.
  EXPECT_EQ(ChooseReport(run_.ReadOutcome(), run_.ConnectOutcome()), ReportKind::ReadFailure);
  // No messages means no data lines.
  EXPECT_TRUE(data_.Text().empty());

  // A new test starts from empty windows and outcomes not run.
  EXPECT_EQ(run_.Run({"RI121032", "999", "J1939"}), TestRun::End::ConnectFailed);
  const std::vector<std::string> lines = StatusLines();
  EXPECT_EQ(lines.front(), "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.3");
  EXPECT_EQ(lines.back(), "[RP1210_ClientConnect (Device=999, Protocol=J1939, 0, 0, 0)] - Connect FAILED.");
  EXPECT_EQ(run_.ConnectOutcome(), TestOutcome::Failed);
  // When the connect fails, the read outcome is Failed as well, not NotRun, and the report becomes
  // the connect-failure one.
  EXPECT_EQ(run_.ReadOutcome(), TestOutcome::Failed);
  EXPECT_EQ(Lines(run_.Report()).front().substr(0, 24), "FAILURE - Unable to conn");
}

TEST_F(TestRunTest, MissingDriverEndsAtTheBindWithABoxAndNoOutcome) {
  // A vendor with no driver file, added after the fixture is built.
  dir_.Add({"NODRIVER", Driver::None, {{1, "script=1"}}});
  // The bind fails, so the test ends before any connect is tried.
  EXPECT_EQ(run_.Run({"NODRIVER", "1", "J1939"}), TestRun::End::NotBound);
  const std::string text =
      "Unable to load library [NODRIVER.DLL], cannot run test (most likely, the DLL does not exist in the "
      "Windows "
      "search path).";
  const std::vector<std::string> expected = {
      "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.3",
      "Warning:  GetFileVersionInfoSize() failed on DLL [NODRIVER.DLL].",
      "->Cannot display DLL version information.",
      text,
  };
  EXPECT_EQ(StatusLines(), expected);
  // The same text appears as the single message box, titled with the tool's name line.
  ASSERT_EQ(prompts_.Messages().size(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].title, "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.3");
  EXPECT_EQ(prompts_.Messages()[0].text, text);
  // Neither outcome is set when the bind fails, and that pair gives an empty report, as in
  // PairsWithoutAReportGiveAnEmptyText.
  EXPECT_EQ(run_.ConnectOutcome(), TestOutcome::NotRun);
  EXPECT_EQ(run_.ReadOutcome(), TestOutcome::NotRun);
  EXPECT_EQ(run_.Report(), "");
}

// The RP1210A-style scripted driver has no RP1210_ReadDetailedVersion. Failed filters, failed
// reads and a failed disconnect are each reported as they happen, and the test still completes.
TEST_F(TestRunTest, OlderDriverGetsTheInformationalLineAndFailuresAreReportedWhereTheyHappen) {
  // Time stamp 00 00 01 00 is 256, with no data bytes, giving "TS[256]:".
  const unsigned char fourBytes[] = {0x00, 0x00, 0x01, 0x00};
  // Time stamp 80 00 00 01 is -2147483647, followed by the bytes EF 01.
  const unsigned char topBit[] = {0x80, 0x00, 0x00, 0x01, 0xEF, 0x01};
  const auto end = RunScripted("SCRIPTA", "J1708", [&] {
    // A failed filter command produces a FAILURE line but does not end the test.
    Control<fxScriptDriver_SetCommandResult>("ScriptDriver_SetCommandResult")(
        RP1210_Set_All_Filters_States_to_Pass, ERR_INVALID_CLIENT_ID);
    // The disconnect error becomes the last status line, since the disconnect is the final step.
    Control<fxScriptDriver_SetDisconnectResult>("ScriptDriver_SetDisconnectResult")(
        ERR_HARDWARE_NOT_RESPONDING);
    auto queue = Control<fxScriptDriver_QueueRead>("ScriptDriver_QueueRead");
    // A negative read result is an error code: 139 is printed with its name, and 203, having no
    // name, as ERROR_CODE_UNKNOWN.
    queue(-ERR_RX_QUEUE_FULL, nullptr, 0);
    queue(4, fourBytes, 4);
    queue(6, topBit, 6);
    queue(-203, nullptr, 0);
  });
  EXPECT_EQ(end, TestRun::End::Completed);
  const std::vector<std::string> lines = StatusLines();
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  // No version note in the scripted driver, no claim for J1708.
  EXPECT_TRUE(has("Warning:  GetFileVersionInfoSize() failed on DLL [SCRIPTA.DLL]."));
  EXPECT_FALSE(has("Claim of J1939 Address [249] successful."));
  EXPECT_TRUE(has("[RP1210_ReadVersion] Returns DLL Version = 2.7, API Version = 3.1"));
  EXPECT_TRUE(has("INFORMATIONAL:  The function [RP1210_ReadDetailedVersion] was not found in DLL."));
  EXPECT_TRUE(has("-> This DLL is most likely an older RP1210A DLL, not RP1210B."));
  EXPECT_TRUE(has("[RP1210_Set_All_Filters_States_to_Pass] Returns FAILURE."));
  EXPECT_TRUE(
      has("[RP1210_ReadMessage] 139 - ERR_RX_QUEUE_FULL                          script text for code 139"));
  EXPECT_TRUE(has("[RP1210_ReadMessage] ERROR_CODE_UNKNOWN 203 script text for code 203"));
  EXPECT_TRUE(has("RP1210_ReadMessage() SUCCESS.  There were 2 messages seen in 5 seconds."));
  EXPECT_EQ(
      lines.back(),
      "[RP1210_ClientDisconnect] 142 - ERR_HARDWARE_NOT_RESPONDING                script text for code 142");
  const std::vector<std::string> data = {"TS[256]:", "TS[-2147483647]:[EF][01]"};
  EXPECT_EQ(DataLines(), data);
  // Two messages were seen, so the read passes despite the errors around them.
  EXPECT_EQ(run_.ConnectOutcome(), TestOutcome::Passed);
  EXPECT_EQ(run_.ReadOutcome(), TestOutcome::Passed);
}

// Failed reads and lost messages are counted and said after the summary line, in the window's
// status window as on the console; the outcome and the report stay as the messages decide them.
TEST_F(TestRunTest, ReadErrorsAndLossNoticesAreCountedAndSaidAfterTheSummary) {
  // A message with time stamp 256 and one data byte, AA (five bytes in all).
  const unsigned char message[] = {0x00, 0x00, 0x01, 0x00, 0xAA};
  struct Case {
    const char* name;
    std::vector<short> reads;  // > 0: a message; < 0: an error code
    int errors;
    int notices;
    TestOutcome outcome;
    std::string warning;  // empty: no warning line
  };
  // In the second case, all three negative reads count as errors, but only the queue overflow and
  // the too-long message count as loss notices; 203 does not. The read still passes because
  // messages were seen. In the third case there is an error and no message, so the read fails.
  const std::vector<Case> cases = {
      {"a clean read", {5, 5}, 0, 0, TestOutcome::Passed, ""},
      {"an overflow, the messages behind it read at once, another error",
       {5, -ERR_RX_QUEUE_FULL, 5, -ERR_MESSAGE_TOO_LONG, 5, -203},
       3,
       2,
       TestOutcome::Passed,
       "WARNING:  RP1210_ReadMessage() failed 3 times; the adapter reported a loss 2 times and gives no "
       "count."},
      {"errors and nothing read",
       {-ERR_HARDWARE_NOT_RESPONDING},
       1,
       0,
       TestOutcome::Failed,
       "WARNING:  RP1210_ReadMessage() failed 1 time; the adapter reported no loss."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto end = RunScripted("SCRIPTB", "J1708", [&] {
      auto queue = Control<fxScriptDriver_QueueRead>("ScriptDriver_QueueRead");
      // A positive entry queues the five-byte message with length r; a negative one queues the
      // error with no data.
      for (short r : c.reads) queue(r, r > 0 ? message : nullptr, r > 0 ? r : 0);
    });
    EXPECT_EQ(end, TestRun::End::Completed);
    EXPECT_EQ(run_.ReadErrors(), c.errors);
    EXPECT_EQ(run_.LossNotices(), c.notices);
    EXPECT_EQ(run_.LostMessages(), std::nullopt);  // the scripted driver gives no count
    // ReadProblems() is true exactly when a warning line is expected.
    EXPECT_EQ(run_.ReadProblems(), !c.warning.empty());
    EXPECT_EQ(run_.ReadOutcome(), c.outcome);
    const std::vector<std::string> lines = StatusLines();
    const auto summary = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
      // rfind with position 0 tests for a prefix: this finds the summary line, whichever way the
      // read ended.
      return l.rfind("RP1210_ReadMessage() ", 0) == 0;
    });
    ASSERT_NE(summary, lines.end());
    if (c.warning.empty()) {
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.rfind("WARNING", 0) == 0; }),
                0);
    } else {
      // The warning must come directly after the summary line.
      ASSERT_NE(summary + 1, lines.end());
      EXPECT_EQ(*(summary + 1), c.warning);
    }
    // Every message was read: a notice does not end the pass.
    EXPECT_EQ(run_.MessageCount(), static_cast<int>(std::count(c.reads.begin(), c.reads.end(), 5)));
  }
}

// A connect result from 0 to 127 is a client id; 128 and -1 fail the connect. The address is
// claimed only when the protocol text is exactly "J1939", so options after a colon or lower case
// rule it out.
TEST_F(TestRunTest, ClientIdsUpTo127AreClientsAndOnlyExactlyJ1939IsClaimed) {
  const struct {
    short connectResult;
    std::string protocol;
    TestRun::End end;
    bool claimed;
  } cases[] = {
      {127, "J1939", TestRun::End::Completed, true},
      {0, "J1939:Baud=500", TestRun::End::Completed, false},
      {0, "j1939", TestRun::End::Completed, false},
      {128, "J1939", TestRun::End::ConnectFailed, false},
      {-1, "J1939", TestRun::End::ConnectFailed, false},
  };
  for (const auto& c : cases) {
    const auto end = RunScripted("SCRIPTB", c.protocol, [&] {
      Control<fxScriptDriver_SetConnectResult>("ScriptDriver_SetConnectResult")(c.connectResult);
    });
    EXPECT_EQ(end, c.end) << c.connectResult;
    const std::string status = status_.Text();
    EXPECT_EQ(status.find("Claim of J1939 Address [249] successful.") != std::string::npos, c.claimed)
        << c.connectResult << " " << c.protocol;
    // The raw connect result is kept as the client id even when the connect failed.
    EXPECT_EQ(run_.ClientId(), c.connectResult);
    // A failed connect is never disconnected; every connected client is.
    EXPECT_EQ(Control<fxScriptDriver_DisconnectCount>("ScriptDriver_DisconnectCount")(),
              c.end == TestRun::End::Completed ? 1 : 0);
    // The protocol text reaches the driver unchanged, options and case included.
    EXPECT_EQ(std::string(Control<fxScriptDriver_LastProtocol>("ScriptDriver_LastProtocol")()), c.protocol);
  }
}

// A failed address claim is a warning: the version line follows it directly. The read still fails
// only because this script queues no messages.
TEST_F(TestRunTest, FailedClaimWarnsAndTheTestGoesOn) {
  const auto end = RunScripted("SCRIPTB", "J1939", [&] {
    Control<fxScriptDriver_SetCommandResult>("ScriptDriver_SetCommandResult")(RP1210_Protect_J1939_Address,
                                                                              ERR_ADDRESS_CLAIM_FAILED);
  });
  EXPECT_EQ(end, TestRun::End::Completed);
  EXPECT_NE(status_.Text().find(
                "Warning:  Cannot claim J1939 Address of [249]. Is there another PC on the data bus?\r\n"
                "[RP1210_ReadVersion]"),
            std::string::npos);
  EXPECT_EQ(run_.ReadOutcome(), TestOutcome::Failed);
}

// The clock stops the test from inside the read period, as Quit would from the window thread.
class StoppingClock final : public Clock {
 public:
  // Time never advances, so the read period never ends by itself; only Stop() ends it.
  std::int64_t NowSeconds() override { return 0; }
  void Sleep(std::chrono::milliseconds) override {
    // The third sleep calls Stop() on the run, once run has been set.
    if (++sleeps == 3 && run != nullptr) run->Stop();
  }
  // Set after the TestRun is built, because the run needs the clock first.
  TestRun* run = nullptr;
  int sleeps = 0;
};

TEST_F(TestRunTest, StopDuringTheReadPeriodDisconnectsWithoutASummary) {
  StoppingClock clock;
  TestRun run(config_.api, output_, prompts_, clock, Settings());
  clock.run = &run;
  ASSERT_TRUE(run.Begin({"SCRIPTB", "1", "J1708"}));
  EXPECT_EQ(run.Body(), TestRun::End::Stopped);
  // Exactly three sleeps: the run sees the stop before a fourth sleep.
  EXPECT_EQ(clock.sleeps, 3);
  // A stopped test still disconnects its client once.
  EXPECT_EQ(Control<fxScriptDriver_DisconnectCount>("ScriptDriver_DisconnectCount")(), 1);
  // The status window ends at the read announcement: no summary line is written.
  EXPECT_EQ(StatusLines().back().substr(0, 27), "Attempting read of the [J17");
  // The read outcome stays NotRun, because the period never finished.
  EXPECT_EQ(run.ReadOutcome(), TestOutcome::NotRun);
}

}  // namespace
}  // namespace linkcheck::testing
