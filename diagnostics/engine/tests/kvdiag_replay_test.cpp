// kvdiag --replay: recorded logs analysed without an adapter.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "buslogs/log_reader.h"
#include "engine_test_support.h"
#include "kvdiag_replay.h"
#include "testsupport/log_writers.h"
#include "testsupport/temp_dir.h"

namespace kvdiag {
namespace {

// The outcome of one replay: its exit status and everything it wrote to standard output and
// standard error.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs RunReplay on one log file with quiet set and both streams captured. By default it asks for
// JSON tables and no events, which is the form the table comparisons parse.
Result Replay(const std::string& file, bool events = false, bool json = true) {
  diag::testing::ConsoleCapture out;
  diag::testing::ConsoleCapture err;
  Options options;
  options.replay = file;
  options.json = json;
  options.events = events;
  options.quiet = true;
  const int status = RunReplay(options, RunStreams{out.stream(), err.stream()});
  return {status, out.Text(), err.Text()};
}

// The six JSON keys compared between runs. The events key is not among them, so the comparison
// covers the tables only.
const char* const kGrids[] = {"j1939_faults",     "j1939_components", "j1587_faults",
                              "j1587_components", "totals",           "live"};

// The recorded capture as a candump log, a Vector ASC log and a PEAK TRC trace: one set of tables.
TEST(KvdiagReplay, TheThreeFormatsOfTheSameTrafficGiveIdenticalTables) {
  testsupport::TempDir dir;
  const std::string capture = testsupport::TempDir::Read(KV_REPLAY_CAPTURE);
  buslogs::LogReader reader;
  reader.OpenText(capture, "capture");
  std::vector<buslogs::LogFrame> frames;
  buslogs::LogFrame frame;
  while (reader.Next(frame)) frames.push_back(frame);
  // The frame count is checked so that the ASC and TRC logs built from these frames hold the whole
  // capture.
  ASSERT_EQ(frames.size(), 1815u);
  // The candump log is the capture copied unchanged. The ASC and TRC logs are generated from the
  // frames parsed above, so all three carry the same traffic.
  const std::string files[] = {dir.Write("capture.log", capture),
                               dir.Write("capture.asc", testsupport::AscLog(frames)),
                               dir.Write("capture.trc", testsupport::TrcLog(frames))};
  const char* const formats[] = {"candump log", "Vector ASC log", "PEAK TRC trace"};

  // The candump replay gives the reference tables that the other two formats must match.
  const Result first = Replay(files[0]);
  ASSERT_EQ(first.status, 0) << first.err;
  const nlohmann::json tables = nlohmann::json::parse(first.out);
  // The capture's engine (source 0) with its VIN, sent by BAM, and the coolant temperature of its
  // last ET1 (0x7D - 40 = 85 degrees C).
  EXPECT_EQ(tables["j1939_components"][1][0], "0");
  // Taking the first 17 characters and checking that 17 remain asserts that the VIN cell is at
  // least 17 characters long.
  EXPECT_EQ(tables["j1939_components"][1][2].get<std::string>().substr(0, 17).size(), 17u);
  EXPECT_EQ(tables["live"][3][1], "     85.00");
  for (int i = 0; i < 3; ++i) {
    // The first run is reused for the candump case rather than replayed again.
    const Result result = i == 0 ? first : Replay(files[i]);
    ASSERT_EQ(result.status, 0) << files[i] << "\n" << result.err;
    // The status line on standard error names the detected format in parentheses, for example
    // "(Vector ASC log): ".
    EXPECT_NE(result.err.find(std::string("(") + formats[i] + "): "), std::string::npos) << result.err;
    const nlohmann::json json = nlohmann::json::parse(result.out);
    for (const char* grid : kGrids) EXPECT_EQ(json[grid], tables[grid]) << files[i] << " " << grid;
  }
}

// A fault going active and clearing on both buses, at their log times, with the ECUs' first
// appearance and an identification (told once, though sent twice).
TEST(KvdiagReplay, EventsTellWhatChangedAtItsLogTime) {
  testsupport::TempDir dir;
  // At 101 s each bus repeats its frame from 100 s, and the identification is sent twice. Neither
  // repeat gives a new event, because events tell only what changed.
  const std::string log = dir.Write("drive.log",
                                    "(100.000000) can0 18FECA00#04006E000003FFFF\n"
                                    "(100.200000) j1708 80 C2 02 64 21 37\n"
                                    "(101.000000) can0 18FECA00#04006E000003FFFF\n"
                                    "(101.200000) j1708 80 C2 02 64 21 37\n"
                                    "(102.000000) can0 18FECA00#0000000000000000\n"
                                    "(102.200000) j1708 80 C2 02 64 61 F7\n"
                                    "(102.500000) can0 18FEEC00#3154455354562A00\n"
                                    "(103.500000) can0 18FEEC00#3154455354562A00\n");
  // With events on and JSON off, the event lines come first, then a blank line, then the text
  // tables.
  const Result result = Replay(log, true, false);
  ASSERT_EQ(result.status, 0) << result.err;
  // Cutting at the first blank line and adding one keeps the last event's newline and drops the
  // tables.
  const std::string events = result.out.substr(0, result.out.find("\n\n") + 1);
  EXPECT_EQ(
      events,
      "100.000000  J1939 ECU 0 (Engine #1): first seen\n"
      "100.000000  J1939 ECU 0 (Engine #1): fault SPN 110 FMI 0 active (Engine Coolant Temperature/Data "
      "Valid But Above Normal Operational Range - Most Severe Level)\n"
      "100.200000  J1587 MID 128 (Engine #1): first seen\n"
      "100.200000  J1587 MID 128 (Engine #1): fault PID 100 FMI 1 active (Engine Oil Pressure/Data valid "
      "but below normal operational range)\n"
      "102.000000  J1939 ECU 0 (Engine #1): fault SPN 110 FMI 0 no longer active\n"
      "102.200000  J1587 MID 128 (Engine #1): fault PID 100 FMI 1 no longer active\n"
      "102.500000  J1939 ECU 0 (Engine #1): VIN 1TESTV*[\n");
  EXPECT_NE(result.out.find("J1939 Fault Codes\n"), std::string::npos) << "the tables follow";

  const nlohmann::json json = nlohmann::json::parse(Replay(log, true, true).out);
  // Seven events, the same as the seven text lines above.
  ASSERT_EQ(json["events"].size(), 7u);
  // Index 4 is the fifth event: the J1939 fault clearing at 102 s, as a [time, text] pair.
  EXPECT_EQ(
      json["events"][4],
      nlohmann::json::array({"102.000000", "J1939 ECU 0 (Engine #1): fault SPN 110 FMI 0 no longer active"}));
}

TEST(KvdiagReplay, EveryLineIsPlayedOrSaid) {
  testsupport::TempDir dir;
  struct Case {
    const char* name;
    std::string file;
    int status;
    const char* said;
  };
  // Each case gives the exit status it expects and a fragment that standard error must contain. A
  // missing file gives 1, a skipped line gives 6, and a clean log gives 0.
  const Case cases[] = {
      {"a log that is not there", dir.File("missing.log"), 1, "does not exist\n"},
      {"an ASC log with an error frame",
       dir.Write("drive.asc",
                 "base hex  timestamps absolute\n 1.0 1 18FEF100x Rx d 1 01\n 1.5 1 ErrorFrame\n"),
       6,
       " (Vector ASC log): 1 J1939 messages, 0 J1708 messages; 1 line skipped (not played); the first is "},
      {"a candump log of 12-decimal time stamps",
       dir.Write("fine.log", "(1.000000000001) can0 18FEF100#01\n(2.000000000001) can0 18FEF100#02\n"), 0,
       " (candump log): 2 J1939 messages, 0 J1708 messages.\n"},
  };
  for (const Case& c : cases) {
    const Result result = Replay(c.file);
    EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << c.name << "\n" << result.err;
  }
}

}  // namespace
}  // namespace kvdiag
