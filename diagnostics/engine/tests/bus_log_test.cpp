#include "diag/bus_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "engine_test_support.h"
#include "testsupport/temp_dir.h"
#include "tshark.h"

namespace diag {
namespace {

using testing::Bytes;
using testing::J1708Message;
using testing::J1939Message;

TEST(BusLogFormat, CandumpFramesTransportSequencesAndJ1708Lines) {
  BusLogFormat format(1700000000'000000);
  // Single frames: a PDU2 group from 0, then a PDU1 request from 3 to 0 one and a half seconds on.
  EXPECT_EQ(format.J1939Lines(J1939Message(65265, 0, {0xFF, 0x00, 0x36, 0, 0, 0, 0, 0}, 255, 1000)),
            "(1700000000.000000) can0 18FEF100#FF00360000000000\n");
  EXPECT_EQ(format.J1939Lines(J1939Message(59904, 3, {0xEC, 0xFE, 0x00}, 0, 2500)),
            "(1700000001.500000) can0 18EA0003#ECFE00\n");
  // A DM1 of ten bytes: TP.CM BAM, then two TP.DT frames padded with FF.
  EXPECT_EQ(format.J1939Lines(J1939Message(65226, 0, {0x44, 0, 0x6E, 0, 3, 1, 0x64, 0, 1, 1}, 255, 3000)),
            "(1700000002.000000) can0 1CECFF00#200A0002FFCAFE00\n"
            "(1700000002.000000) can0 1CEBFF00#0144006E00030164\n"
            "(1700000002.000000) can0 1CEBFF00#02000101FFFFFFFF\n");
  // J1708: MID, data and the checksum that makes the sum of the line's bytes a multiple of 256.
  EXPECT_EQ(format.J1708Line(J1708Message(128, {84, 100, 190, 13}, 1250)),
            "(1700000000.250000) j1708 80 54 64 BE 0D FD\n");
  EXPECT_EQ(format.J1939Lines(Bytes{0, 0, 0}), "");
  EXPECT_EQ(format.J1708Line(Bytes{0, 0, 0, 1}), "");
}

// A session with both buses: the log holds only plain CAN frames, which Wireshark opens whole and
// decodes as J1939 (the transport sequence frame by frame); the J1708 messages lie beside it.
TEST(BusLog, TheJ1939LogOpensWholeInWiresharkAndTheJ1708HalfLiesBesideIt) {
#ifdef _WIN32
  GTEST_SKIP() << "tshark is run on Linux (scripts/install-deps installs it)";
#else
  testsupport::TempDir dir;
  testing::RecordingSinks sinks;
  BusLog log(sinks);
  ASSERT_TRUE(log.SwitchOn(dir.File("drive.log")));
  log.WriteJ1708(J1708Message(128, {84, 100, 190, 13}, 900));
  log.WriteJ1939(J1939Message(65265, 0, {0xFF, 0x00, 0x36, 0, 0, 0, 0, 0}, 255, 1000));
  log.WriteJ1708(J1708Message(136, {84, 100}, 1100));
  log.WriteJ1939(J1939Message(59904, 3, {0xEC, 0xFE, 0x00}, 0, 2500));
  log.WriteJ1939(J1939Message(65226, 0, {0x44, 0, 0x6E, 0, 3, 1, 0x64, 0, 1, 1}, 255, 3000));
  log.SwitchOff();
  EXPECT_TRUE(sinks.Lines().empty());
  EXPECT_FALSE(log.Failed());

  const std::string j1939 = testsupport::TempDir::Read(dir.File("drive.log"));
  const std::string j1708 = testsupport::TempDir::Read(dir.File("drive.j1708.log"));
  EXPECT_EQ(j1939.find("j1708"), std::string::npos) << j1939;
  EXPECT_EQ(std::count(j1708.begin(), j1708.end(), '\n'), 2) << j1708;
  // One time base: the first J1708 message is 100 ms before the first frame.
  const auto micros = [](const std::string& line) {
    long long seconds = 0;
    long long fraction = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "(%lld.%lld)", &seconds, &fraction), 2) << line;
    return seconds * 1'000'000 + fraction;
  };
  EXPECT_EQ(micros(j1939) - micros(j1708), 100'000);

  const testing::TsharkRead read = testing::TsharkJ1939Frames(dir.File("drive.log"));
  ASSERT_EQ(read.exitCode, 0) << "tshark is needed (scripts/install-deps installs it):\n" << read.output;
  EXPECT_EQ(read.frames, (std::vector<std::string>{"65265 0", "59904 3", "60416 0", "60160 0", "60160 0"}))
      << read.output;
#endif
}

// Times follow the adapter's stamps in its unit: a message of the other bus read a little later
// with an earlier stamp steps back (it once stepped forward 49 days, the counter's whole round),
// the counter wrapping round steps forwards, and a new connection starts from the wall clock.
TEST(BusLogFormat, TimesFollowTheStampsInTheAdaptersUnit) {
  const auto time = [](const std::string& line) { return line.substr(0, line.find(')') + 1); };
  BusLogFormat milliseconds(1700000000'000000, 1000);
  EXPECT_EQ(time(milliseconds.J1708Line(J1708Message(128, {84, 100}, 1000))), "(1700000000.000000)");
  EXPECT_EQ(time(milliseconds.J1939Lines(J1939Message(65265, 0, {0xFF}, 255, 990))), "(1699999999.990000)");
  EXPECT_EQ(time(milliseconds.J1939Lines(J1939Message(65265, 0, {0xFF}, 255, 0x7FFFFFFF))),
            "(1702147482.647000)");
  EXPECT_EQ(time(milliseconds.J1939Lines(J1939Message(65265, 0, {0xFF}, 255, 0xFFFFFFF0))),
            "(1704294966.280000)");
  EXPECT_EQ(time(milliseconds.J1939Lines(J1939Message(65265, 0, {0xFF}, 255, 9))), "(1704294966.305000)");
  milliseconds.Restart(1800000000'000000, 1);
  EXPECT_EQ(time(milliseconds.J1708Line(J1708Message(128, {84, 100}, 77))), "(1800000000.000000)");
  EXPECT_EQ(time(milliseconds.J1708Line(J1708Message(128, {84, 100}, 250077))), "(1800000000.250000)");
}

TEST(BusLogFormat, PathBesideTheRecordingFile) {
  EXPECT_EQ(BusLogPathFor("/home/tech/datalog.txt"), "/home/tech/datalog.log");
  EXPECT_EQ(BusLogPathFor("C:\\logs\\drive"), "C:\\logs\\drive.log");
  EXPECT_EQ(BusLogPathFor("/data.d/drive"), "/data.d/drive.log");
}

}  // namespace
}  // namespace diag
