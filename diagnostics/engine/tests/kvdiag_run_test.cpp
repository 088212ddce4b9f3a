// Whole kvdiag runs against the virtual adapter.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "kvdiag_replay.h"
#include "kvdiag_run.h"
#include "platform/platform.h"
#include "sim_directory.h"
#include "testsupport/temp_dir.h"
#include "tshark.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "testsupport/full_file.h"
#endif

namespace kvdiag {
namespace {

// The load generator's time jumps by each of kvdiag's waits (100 ms: 100,000 messages, more than
// the adapter's receive queue holds), while the reader's pauses move nothing: the reader cannot
// keep up and the adapter loses messages.
class JumpingClock final : public diag::Clock {
 public:
  JumpingClock(const std::string& rp1210Dir, short device) : device_(device) {
    library_.Open(platform::VendorLibraryPath("RI121032", nullptr, rp1210Dir).value_or(""));
    advance_ =
        reinterpret_cast<fxVirtualAdapter_AdvanceClock>(library_.Symbol("VirtualAdapter_AdvanceClock"));
  }
  std::int64_t NowSeconds() override { return milliseconds_ / 1000; }
  std::int64_t NowMilliseconds() override { return milliseconds_; }
  void Sleep(std::chrono::milliseconds duration) override {
    if (duration.count() < 100) {
      std::this_thread::yield();
      return;
    }
    milliseconds_ += duration.count();
    if (advance_ != nullptr) advance_(device_, static_cast<unsigned>(duration.count()));
  }
  bool Ready() const { return advance_ != nullptr; }

 private:
  const short device_;
  platform::DynamicLibrary library_;
  fxVirtualAdapter_AdvanceClock advance_ = nullptr;
  std::atomic<std::int64_t> milliseconds_{0};
};


// Whole runs. The truck and the replay run on a manual clock moved by the workers' sleeps, so a
// run of 15 seconds takes as long as the work in it. The front end paces the clock: a run lasts
// exactly its simulated seconds, however late the scheduler wakes the front end, so a recording
// of 15 s always fits in a replay of 20 s.
class KvdiagRun : public ::testing::Test {
 protected:
  KvdiagRun()
      : sim_({{150, "truck=demo-truck.scn;clock=manual"},
              {151, "silent=1"},
              {152, "replay=j1939-vin-sample.candump.log;clock=manual"},
              {153, "replay=drive.log;clock=manual"},
              {154, "flood=1000000;clock=manual"},
              {155, "replay=odd.log;clock=manual"},
              {156, "truck=second-ecu.scn;clock=manual"}}) {
    std::filesystem::copy_file(KV_REPLAY_CAPTURE,
                               platform::FileSystemPath(sim_.File("j1939-vin-sample.candump.log")));
    std::filesystem::copy_file(KV_SECOND_SCENARIO, platform::FileSystemPath(sim_.File("second-ecu.scn")));
  }

  struct Result {
    int status;
    std::string out;
    std::string err;
  };
  // On the device's clock, paced by this thread: the run lasts exactly its simulated seconds.
  Result Run(Options options, short device) {
    diag::testing::DeviceClock clock(sim_.path(), device, diag::testing::DeviceClock::Pacing::FrontEnd);
    const std::optional<long> seconds = options.seconds;
    Result result = Run(std::move(options), clock);
    if (result.status == 0 && seconds) {
      EXPECT_EQ(clock.Milliseconds(), *seconds * 1000LL);
    }
    return result;
  }
  Result Run(Options options, diag::Clock& clock) {
    diag::testing::ConsoleCapture out;
    diag::testing::ConsoleCapture err;
    std::atomic<bool> interrupted{false};
    options.dir = sim_.path();
    const int status = RunKvdiag(options, RunStreams{out.stream(), err.stream()}, clock, interrupted);
    return {status, out.Text(), err.Text()};
  }

  diag::testing::SimDirectory sim_;
};

TEST_F(KvdiagRun, TruckFaultsIdentificationAndValues) {
  Options options;
  options.seconds = 15;
  options.json = true;
  options.record = sim_.File("record.txt");
  const Result result = Run(options, 150);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.rfind("[RP1210_ClientConnect (Device=150, Protocol=J1708)] - Connect SUCCESS.\n"
                             "[RP1210_ClientConnect (Device=150, Protocol=J1939)] - Connect SUCCESS.\n",
                             0),
            0u)
      << result.err;
  EXPECT_NE(result.err.find("J1939 Client Disconnected...\nJ1708 Client Disconnected...\n"),
            std::string::npos);
  const nlohmann::json json = nlohmann::json::parse(result.out);
  const auto& faults = json["j1939_faults"];
  ASSERT_GE(faults.size(), 7u);
  EXPECT_EQ(faults[1][0], "A");
  EXPECT_EQ(faults[1][3], "110");
  EXPECT_EQ(faults[1][6],
            "Engine Coolant Temperature/Data Valid But Above Normal Operational Range - Most Severe Level");
  EXPECT_EQ(faults[1][9], "1");  // amber warning lamp
  EXPECT_EQ(json["j1939_components"][1][2], "1TWDG4RX0PN150001*");
  EXPECT_EQ(json["j1587_components"][1][2], "1TWDG4RX0PN150001");
  EXPECT_GE(json["j1587_faults"].size(), 6u);
  for (const char* grid : {"totals", "live"}) {
    for (int column : {1, 2, 4, 5}) EXPECT_NE(json[grid][1][column], "") << grid << " " << column;
  }
  const std::string recorded = testsupport::TempDir::Read(options.record);
  EXPECT_EQ(recorded.rfind("Rx J", 0), 0u);
  EXPECT_NE(result.err.find(" messages read, none lost.\nkvdiag: J1708: "), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("lost:"), std::string::npos);
}

TEST_F(KvdiagRun, LostMessagesAreReportedAndTheStatusIsFive) {
  JumpingClock clock(sim_.path(), 154);
  ASSERT_TRUE(clock.Ready());
  Options options;
  options.seconds = 1;
  options.device = "154";
  options.quiet = true;
  const Result result = Run(options, clock);
  EXPECT_EQ(result.status, kExitMessagesLost) << result.err;
  EXPECT_NE(result.err.find("\nJ1939 read error: ERR_RX_QUEUE_FULL (139) \""), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find(" since connecting (the adapter's count).\n"), std::string::npos);
  unsigned long long read = 0;
  unsigned long long lost = 0;
  const std::size_t summary = result.err.find("kvdiag: J1939: ");
  ASSERT_NE(summary, std::string::npos) << result.err;
  ASSERT_EQ(
      std::sscanf(result.err.c_str() + summary, "kvdiag: J1939: %llu messages read, %llu lost", &read, &lost),
      2)
      << result.err.substr(summary);
  EXPECT_GT(lost, 0u);
  EXPECT_LE(read + lost, 2'000'000u);
  EXPECT_NE(result.err.find("kvdiag: J1708: 0 messages read, none lost.\n"), std::string::npos);
}

// A recording or log file that cannot be opened ends the run before connecting, at once: a FIFO
// once made the open wait for ever.
TEST_F(KvdiagRun, RecordFileThatCannotBeOpenedEndsTheRunBeforeConnecting) {
  struct Case {
    std::string record;
    std::string log;
    std::string err;
  };
  const std::string missing = sim_.File("missing/record.txt");
  std::vector<Case> cases = {
      {missing, "",
       "Recording file \"" + missing + "\" could not be opened: " + platform::ErrnoText(ENOENT) +
           ". Recording is off.\n"},
      {"", sim_.path(),
       "Replay log \"" + sim_.path() + "\" is a directory, not a regular file. The replay log is off.\n"},
  };
#ifndef _WIN32
  const std::string fifo = sim_.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back(
      {fifo, "", "Recording file \"" + fifo + "\" is a FIFO, not a regular file. Recording is off.\n"});
  cases.push_back(
      {"", fifo, "Replay log \"" + fifo + "\" is a FIFO, not a regular file. The replay log is off.\n"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record + c.log);
    Options options;
    options.seconds = 1;
    options.record = c.record;
    options.log = c.log;
    const Result result = Run(options, 150);
    EXPECT_EQ(result.status, kExitRecordingFailed);
    EXPECT_EQ(result.err, c.err);
  }
}

#ifndef _WIN32
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(KvdiagRun, FullDiskIsSaidOnceAndTheRunGoesOnToStatusFour) {
  testsupport::FileThatCannotGrow full(sim_.File("record.txt"));
  ASSERT_TRUE(full.Ready());
  Options options;
  options.seconds = 3;
  options.quiet = true;
  options.record = full.path();
  const Result result = Run(options, 150);
  EXPECT_EQ(result.status, kExitRecordingFailed) << result.err;
  EXPECT_EQ(Count(result.err, "Recording file \"" + full.path() + "\" could not be written: " +
                                  platform::ErrnoText(full.kError) + ". Recording is off.\n"),
            1u)
      << result.err;
  EXPECT_EQ(Count(result.err, "Recording file"), 1u);
  EXPECT_NE(result.err.find("J1708 Client Disconnected...\n"), std::string::npos);
  EXPECT_NE(result.err.find("kvdiag: J1939: "), std::string::npos);
}
#endif

TEST_F(KvdiagRun, ReplayReproducesTheCapture) {
  Options options;
  options.seconds = 15;
  options.device = "152";
  options.json = true;
  const Result result = Run(options, 152);
  ASSERT_EQ(result.status, 0) << result.err;
  const nlohmann::json json = nlohmann::json::parse(result.out);

  // Every source address of the capture's first 15 seconds, and no other, is listed.
  std::ifstream capture(KV_REPLAY_CAPTURE);
  std::set<std::string> expected;
  std::string line;
  double start = -1;
  while (std::getline(capture, line)) {
    const double time = std::stod(line.substr(1));
    if (start < 0) start = time;
    if (time - start > 14) break;
    const std::size_t hash = line.find('#');
    expected.insert(std::to_string(std::stoi(line.substr(hash - 2, 2), nullptr, 16)));
  }
  std::set<std::string> listed;
  const auto& components = json["j1939_components"];
  for (std::size_t row = 1; row < components.size(); ++row) listed.insert(components[row][0]);
  EXPECT_EQ(listed, expected);
  // ET1 of the engine: coolant 0x7E - 40 = 86 degrees C; engine hours 0x1120 x 0.05.
  EXPECT_EQ(json["live"][3][1], "     86.00");
  EXPECT_EQ(json["live"][3][4], "    186.80");
  EXPECT_EQ(json["totals"][2][1], " 219.20");
}

// The fault and identification tables of the scripted truck as text, the same on every system
// (the Windows end-to-end run compares kvdiag.exe's with the same file).
TEST_F(KvdiagRun, TruckTablesAsText) {
  Options options;
  options.seconds = 15;
  options.quiet = true;
  const Result result = Run(options, 150);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::size_t begin = result.out.find("J1939 Fault Codes\n");
  const std::size_t end = result.out.find("Total Vehicle Data\n");
  ASSERT_NE(begin, std::string::npos) << result.out;
  ASSERT_NE(end, std::string::npos) << result.out;
  EXPECT_EQ(result.out.substr(begin, end - begin), testsupport::TempDir::Read(KV_DEMO_TRUCK_TABLES));
}

// A drive recorded with --log replays through the virtual adapter into the same tables.
TEST_F(KvdiagRun, RecordedLogReplaysIntoTheSameTables) {
  Options record;
  record.seconds = 15;
  record.json = true;
  record.log = sim_.File("drive.log");
  const Result recorded = Run(record, 150);
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  const std::string log = testsupport::TempDir::Read(record.log);
  EXPECT_NE(log.find(" can0 1CECFF00#20"), std::string::npos) << "long messages as TP.CM BAM";
  EXPECT_EQ(log.find(" j1708 "), std::string::npos) << "J1708 goes to the file beside the log";
  EXPECT_NE(testsupport::TempDir::Read(sim_.File("drive.j1708.log")).find(" j1708 80 "), std::string::npos)
      << "J1708 lines of MID 128";
#ifndef _WIN32
  // Wireshark's reader opens the J1939 log whole: one frame per line, every one decoded as J1939.
  const diag::testing::TsharkRead read = diag::testing::TsharkJ1939Frames(record.log);
  ASSERT_EQ(read.exitCode, 0) << "tshark is needed (scripts/install-deps installs it):\n" << read.output;
  EXPECT_EQ(read.frames.size(), Count(log, "\n"));
  EXPECT_NE(std::find(read.frames.begin(), read.frames.end(), "61444 0"), read.frames.end())
      << "EEC1 of ECU 0";
  EXPECT_NE(std::find(read.frames.begin(), read.frames.end(), "60416 0"), read.frames.end())
      << "its DM1 by BAM";
#endif

  Options replay;
  replay.seconds = 20;
  replay.device = "153";
  replay.json = true;
  const Result replayed = Run(replay, 153);
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  const nlohmann::json first = nlohmann::json::parse(recorded.out);
  const nlohmann::json second = nlohmann::json::parse(replayed.out);
  // And without an adapter, as fast as the log can be read.
  diag::testing::ConsoleCapture out;
  diag::testing::ConsoleCapture err;
  Options analyse;
  analyse.replay = record.log;
  analyse.json = true;
  ASSERT_EQ(RunReplay(analyse, RunStreams{out.stream(), err.stream()}), 0) << err.Text();
  const nlohmann::json third = nlohmann::json::parse(out.Text());
  for (const char* grid :
       {"j1939_faults", "j1939_components", "j1587_faults", "j1587_components", "totals", "live"}) {
    EXPECT_EQ(first[grid], second[grid]) << grid;
    EXPECT_EQ(first[grid], third[grid]) << grid;
  }
}

// Every line of a replayed log is played or said: time stamps of any precision are read, and a
// line the replay cannot play is counted in the status lines, the summary and the exit status.
TEST_F(KvdiagRun, ReplayedLogLinesArePlayedOrSaid) {
  std::string twelveDecimals;
  for (int i = 0; i < 51; ++i) {
    char lines[160];
    std::snprintf(
        lines, sizeof lines,
        "(100.%02d0000) can0 18FEEE00#%02XFFFFFFFFFFFFFF\n(100.%02d5000000000) j1708 80 6E %02X %02X\n", i, i,
        i, i, (0x100 - 0x80 - 0x6E - i) & 0xFF);
    twelveDecimals += lines;
  }
  struct Case {
    const char* name;
    std::string log;
    int status;
    std::string said;  // the summary's line on skipped lines; empty: none
  };
  const Case cases[] = {
      {"time stamps of 6 and 12 decimals", twelveDecimals, 0, ""},
      {"an 11-bit frame and a damaged j1708 line",
       twelveDecimals + "(101.000000) can0 7DF#0201\n(101.100000) j1708 80 6E 00 00\n", kExitLogLinesSkipped,
       "2 lines skipped (not played); the first is odd.log line 103: an 11-bit identifier (J1939 frames have "
       "29-bit ones)"},
  };
  for (const Case& c : cases) {
    std::ofstream(platform::FileSystemPath(sim_.File("odd.log")), std::ios::binary) << c.log;
    Options options;
    options.seconds = 3;
    options.device = "155";
    options.quiet = true;
    const Result result = Run(options, 155);
    EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.err;
    EXPECT_NE(result.err.find("kvdiag: J1939: 51 messages read, none lost.\n"), std::string::npos)
        << c.name << "\n"
        << result.err;
    EXPECT_NE(result.err.find("kvdiag: J1708: 51 messages read, none lost.\n"), std::string::npos)
        << c.name << "\n"
        << result.err;
    if (c.said.empty()) {
      EXPECT_EQ(result.err.find("skipped"), std::string::npos) << c.name << "\n" << result.err;
    } else {
      EXPECT_NE(result.err.find("\nReplay log: " + c.said + ".\n"), std::string::npos) << c.name << "\n"
                                                                                       << result.err;
      EXPECT_NE(result.err.find("\nkvdiag: replay log: " + c.said + ".\n"), std::string::npos)
          << c.name << "\n"
          << result.err;
    }
  }
}

// A fault that ends on the truck (its scenario's until=20) goes active and leaves the active list
// twenty seconds apart in the events of the recorded session's replay.
TEST_F(KvdiagRun, ReplayEventsShowAFaultGoingActiveAndClearingAtItsTimes) {
  Options record;
  record.seconds = 25;
  record.quiet = true;
  record.log = sim_.File("until.log");
  record.device = "156";
  const Result recorded = Run(record, 156);
  ASSERT_EQ(recorded.status, 0) << recorded.err;

  diag::testing::ConsoleCapture out;
  diag::testing::ConsoleCapture err;
  Options analyse;
  analyse.replay = record.log;
  analyse.events = true;
  analyse.quiet = true;
  ASSERT_EQ(RunReplay(analyse, RunStreams{out.stream(), err.stream()}), 0) << err.Text();
  const std::string events = out.Text();
  const auto timeOf = [&](const std::string& text) {
    const std::size_t at = events.find(text);
    EXPECT_NE(at, std::string::npos) << text << "\n" << events;
    const std::size_t start = events.rfind('\n', at);
    return std::stod(events.substr(start == std::string::npos ? 0 : start + 1));
  };
  const double active = timeOf("J1939 ECU 0 (Engine #1): fault SPN 110 FMI 0 active");
  const double cleared = timeOf("J1939 ECU 0 (Engine #1): fault SPN 110 FMI 0 no longer active");
  EXPECT_NEAR(cleared - active, 20.0, 1.0);
  EXPECT_EQ(events.find("fault SPN 3251 FMI 16 no longer active"), std::string::npos) << "that one stays";
}

TEST_F(KvdiagRun, NoConnectionIsStatusOne) {
  Options options;
  options.seconds = 1;
  options.device = "999";
  const Result refused = Run(options, 150);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "[RP1210_ClientConnect (Device=999, Protocol=J1708)] - Connect FAILED.\n"
            "The driver says: device 999 is not in Devices of the vendor INI\n");
  EXPECT_EQ(refused.out, "");

  options.vendor = "OTHER";
  const Result unknown = Run(options, 150);
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "kvdiag: vendor OTHER is not offered (offered: RI121032, RA1210R)\n");
}

}  // namespace
}  // namespace kvdiag
