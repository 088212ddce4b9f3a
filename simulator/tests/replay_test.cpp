// Replay of candump logs (with their j1708 lines), what a replay skips, and the transport reassembler.
#include <algorithm>

#include "adapter_fixture.h"
#include "buslogs/j1708_line.h"
#include "buslogs/log_reader.h"
#include "buslogs/transport_reassembler.h"
#include "replay/replay_log.h"
#include "rp1210/rp1210_abi.h"
#include "testsupport/log_writers.h"

namespace vadapter::test {
namespace {

// A VIN of 18 bytes sent by source 0 as a BAM, among single frames, a second interface and lines
// a replay must skip.
constexpr const char* kLog =
    "(100.000000) can0 0CF00400#F0FF7D0000FFFFFF\n"
    "(100.010000) can0 18EAFF00#ECFE00\n"
    "this line is not a frame\n"
    "(100.050000) can0 1CECFF00#20120003FFECFE00\n"
    "(100.060000) can0 123#1122\n"
    "(100.100000) can0 1CEBFF00#0131544553545649\n"
    "(100.150000) can0 1CEBFF00#024E303030303030\n"
    "(100.200000) can0 1CEBFF00#033030312AFFFFFF\n"
    "(100.250000) can1 18FEF117#FF00A0FFFFFFFFFF\n"
    "(100.300000) can0 0CF00400#ZZ\n";

// Prepends the millisecond stamp as four bytes, high byte first, the way reads return it. For
// example, stampMs 200 gives 00 00 00 C8.
Bytes Frame(std::uint32_t stampMs, Bytes body) {
  Bytes m(4 + body.size());
  for (int i = 0; i < 4; ++i)
    m[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(stampMs >> (24 - 8 * i));
  std::copy(body.begin(), body.end(), m.begin() + 4);
  return m;
}

// These are the expected reads of the log's frames without stamps, in the layout the truck tests
// spell out: PGN, how/priority, source, destination, data. kVin has bit 7 set in its how byte
// because it travelled as a BAM.
const Bytes kEec1{0x04, 0xF0, 0x00, 3, 0x00, 0xFF, 0xF0, 0xFF, 0x7D, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
const Bytes kRequest{0x00, 0xEA, 0x00, 6, 0x00, 0xFF, 0xEC, 0xFE, 0x00};
const Bytes kVin{0xEC, 0xFE, 0x00, 0x87, 0x00, 0xFF, '1', 'T', 'E', 'S', 'T', 'V',
                 'I',  'N',  '0',  '0',  '0',  '0',  '0', '0', '0', '0', '1', '*'};
const Bytes kCan1{0xF1, 0xFE, 0x00, 6, 0x17, 0xFF, 0xFF, 0x00, 0xA0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Stamps count from the log's first line, so 100.000 s is 0. By 60 ms only the lines at 0 and 10
// are delivered. The BAM announcement at 50 yields nothing until its last packet, so the VIN
// arrives whole with stamp 200. The 11-bit line and the damaged ZZ line are skipped, and the can1
// frame is delivered because no iface is set.
TEST(Replay, DeliversTheLogAtItsPaceWithTransportMessagesWhole) {
  Adapter a({{150, "replay=bus.log;clock=manual"}});
  a.dir.Write("bus.log", kLog);
  const short client = a.Open(150, "J1939");
  a.Advance(150, 60);
  EXPECT_EQ((std::vector<Bytes>{Frame(0, kEec1), Frame(10, kRequest)}), a.ReadAll(client));
  a.Advance(150, 1000);
  EXPECT_EQ((std::vector<Bytes>{Frame(200, kVin), Frame(250, kCan1)}), a.ReadAll(client));
  a.Advance(150, 10000);
  // A log without loop=1 ends after its last line.
  EXPECT_TRUE(a.ReadAll(client).empty()) << "played once";
  a.api.RP1210_ClientDisconnect(client);
}

// The same traffic as a Vector ASC log and a PEAK TRC trace plays as the candump log does.
TEST(Replay, PlaysAscAndTrcLogsAsCandumpLogs) {
  // Of the ten lines in kLog, the reader yields 7 frames: the text line, the 11-bit line and the
  // ZZ line are skipped.
  buslogs::LogReader reader;
  reader.OpenText(kLog, "bus.log");
  std::vector<buslogs::LogFrame> frames;
  buslogs::LogFrame frame;
  while (reader.Next(frame)) frames.push_back(frame);
  ASSERT_EQ(frames.size(), 7u);
  std::vector<Bytes> played[3];
  // The ASC and TRC texts are written from the same 7 frames, so all three replays must read
  // alike.
  const std::string logs[3] = {kLog, testsupport::AscLog(frames), testsupport::TrcLog(frames)};
  for (int i = 0; i < 3; ++i) {
    Adapter a({{150, "replay=bus.log;clock=manual"}});
    a.dir.Write("bus.log", logs[i]);
    const short client = a.Open(150, "J1939");
    a.Advance(150, 1000);
    played[i] = a.ReadAll(client);
    a.api.RP1210_ClientDisconnect(client);
  }
  // The four reads are EEC1, the request, the whole VIN and the can1 frame.
  EXPECT_EQ(played[0].size(), 4u);
  EXPECT_EQ(played[1], played[0]) << "ASC";
  EXPECT_EQ(played[2], played[0]) << "TRC";
}

// With iface=can0 the can1 frame is left out. After SendCommand 3 this client reads the
// announcement and the three data packets as separate frames rather than one reassembled VIN.
TEST(Replay, ClientsThatPacketizeGetTheTransportFrames) {
  Adapter a({{150, "replay=bus.log;clock=manual;iface=can0"}});
  a.dir.Write("bus.log", kLog);
  const short client = a.Connect(150, "J1939", 0, 1);
  ASSERT_EQ(0, a.api.RP1210_SendCommand(3, client, nullptr, 0));
  a.Advance(150, 1000);
  std::vector<std::uint32_t> pgns;
  for (const Bytes& m : a.ReadAll(client)) pgns.push_back(ParseJ1939(m).pgn);
  // There are six PGNs, one for each can0 J1939 line in log order.
  EXPECT_EQ((std::vector<std::uint32_t>{61444, 59904, 60416, 60160, 60160, 60160}), pgns) << "no can1 frame";
  a.api.RP1210_ClientDisconnect(client);
}

// The log spans 5.0 to 5.5 s. Round k therefore starts at 600·k ms. Within 2000 ms the fourth
// round starts at 1800, and its second frame at 2300 has not come yet.
TEST(Replay, LoopsWithTheLogsDuration) {
  Adapter a({{150, "replay=bus.log;clock=manual;loop=1"}});
  a.dir.Write("bus.log", "(5.000) can0 18FEEE00#7E57202EFFFFFFFF\n(5.500) can0 18FEEE00#7F57202EFFFFFFFF\n");
  const short client = a.Open(150, "J1939");
  a.Advance(150, 2000);
  std::vector<std::uint32_t> stamps;
  for (const Bytes& m : a.ReadAll(client)) stamps.push_back(ParseJ1939(m).timestamp);
  // One round lasts the log's 500 ms and a 100 ms pause.
  EXPECT_EQ((std::vector<std::uint32_t>{0, 500, 600, 1100, 1200, 1700, 1800}), stamps);
  a.api.RP1210_ClientDisconnect(client);
}

// A J1708 line for MID and data, with its checksum.
std::string J1708LineOf(double seconds, const Bytes& bytes, const char* iface = "j1708") {
  // n tracks the end of the text written so far. Each byte appends a space and two hex digits, and
  // the checksum from J1708Checksum closes the line.
  char text[300];
  int n = std::snprintf(text, sizeof text, "(%.6f) %s", seconds, iface);
  for (std::uint8_t b : bytes)
    n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " %02X", b);
  std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " %02X\n",
                buslogs::J1708Checksum(bytes));
  return text;
}

// A mixed log played to a program that connects its J1708 client, then (a little later) its
// J1939 client: the log waits for both, so every line reaches the program.
TEST(Replay, MixedLogsWaitForBothBusesAndLoseNothing) {
  std::string log;
  int j1708Lines = 0;
  int canLines = 0;
  for (int i = 0; i < 300; ++i) {
    const double t = 50 + i * 0.01;
    log += J1708LineOf(t, {128, 84, static_cast<std::uint8_t>(i), 190, 0x70, 0x17});
    ++j1708Lines;
    if (i % 3 == 0) {
      char can[80];
      std::snprintf(can, sizeof can, "(%.6f) can0 18FEF100#FF00%02XFFFFFFFFFF\n", t + 0.005, i & 0xFF);
      log += can;
      ++canLines;
    }
  }
  log += "(60.000000) j1708 80 54 64 00\n";  // bad checksum: skipped
  Adapter a({{150, "replay=mixed.log;clock=manual"}});
  a.dir.Write("mixed.log", log);
  const short j1708 = a.Open(150, "J1708");
  // For 800 ms only the J1708 client is open, so nothing is played.
  a.Advance(150, 800);
  EXPECT_TRUE(a.ReadAll(j1708).empty()) << "held until the J1939 client listens too";
  // Playback starts once the J1939 client opens. The first J1708 line reads as 800 ms and the
  // first CAN line, 5 ms later in the log, as 805.
  const short j1939 = a.Open(150, "J1939");
  a.Advance(150, 5000);
  const std::vector<Bytes> j1708Read = a.ReadAll(j1708);
  const std::vector<Bytes> j1939Read = a.ReadAll(j1939);
  // The counts equal the lines written, so none is lost. The bad-checksum line is not among the
  // reads.
  EXPECT_EQ(static_cast<std::size_t>(j1708Lines), j1708Read.size());
  EXPECT_EQ(static_cast<std::size_t>(canLines), j1939Read.size());
  ASSERT_FALSE(j1708Read.empty());
  // A J1708 read is four stamp bytes, then the MID and data; the checksum from the log line is
  // dropped.
  EXPECT_EQ((Bytes{0, 0, 0x03, 0x20, 128, 84, 0, 190, 0x70, 0x17}), j1708Read.front())
      << "at 800 ms, no checksum";
  EXPECT_EQ(Frame(805, {0xF1, 0xFE, 0x00, 6, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
            j1939Read.front());
  a.api.RP1210_ClientDisconnect(j1939);
  a.api.RP1210_ClientDisconnect(j1708);
}

// With only a J1939 client on a mixed log, playing starts after a 2000 ms grace period. At 1999 ms
// nothing has arrived; one more millisecond delivers the frame.
TEST(Replay, AMixedLogStartsForOneBusAfterAGracePeriod) {
  Adapter a({{150, "replay=mixed.log;clock=manual"}});
  a.dir.Write("mixed.log", "(1.0) can0 18FEF100#FF00FFFFFFFFFFFF\n" + J1708LineOf(1.0, {128, 84, 1}));
  const short j1939 = a.Open(150, "J1939");
  a.Advance(150, 1999);
  EXPECT_TRUE(a.ReadAll(j1939).empty());
  a.Advance(150, 1);
  EXPECT_EQ(1u, a.ReadAll(j1939).size());
  a.api.RP1210_ClientDisconnect(j1939);
}

// Every line of a log is played or counted, with the first skipped one's place and reason; lines
// of another interface than the one asked for are left out without a count.
TEST(ReplayLog, PlaysOrCountsEveryLine) {
  // An empty iface accepts every CAN interface. In the second case "can0" still lets the j1708
  // line through and only drops can1, which is why frames is 2.
  struct Case {
    const char* name;
    std::string log;
    std::string iface;
    std::size_t frames;
    std::uint64_t skipped;
    const char* first;
  };
  const Case cases[] = {
      {"time stamps of 6, 9 and 12 decimals",
       "(100.000000) can0 18FEF100#FF\n(100.010000000) can0 18FEF100#FF\n(100.020000000000) can0 "
       "18FEF100#FF\n"
       "(100.030000) j1708 80 54 64 C8\n(100.040000000000000) j1708 80 54 64 C8\n",
       "", 5, 0, ""},
      {"blank lines, CR LF and lines of another interface are no loss",
       "\n(1.0) can0 18FEF100#FF\r\n   \r\n\t\n(1.1) can1 18FEF100#FF\n(1.2) j1708 80 54 64 C8\n", "can0", 2,
       0, ""},
      {"frames of other kinds and damaged lines",
       "(1.0) can0 18FEF100#FF\n(1.1) can0 123#11\n(1.2) can0 18FEF100#R\n(1.3) can0 18FEF100##1FF\n"
       "(1.4) j1708 80 54 64 C9\n# a comment\n(1.5) can0 18FEF100#FF\n",
       "", 2, 5, "bus.log line 2: an 11-bit identifier (J1939 frames have 29-bit ones)"},
  };
  for (const Case& c : cases) {
    buslogs::LogReader reader;
    reader.OpenText(c.log, "bus.log");
    ReplayLog log(c.iface);
    buslogs::LogFrame frame;
    while (reader.Next(frame)) EXPECT_TRUE(log.Add(frame)) << c.name;
    EXPECT_EQ(log.TakeFrames().size(), c.frames) << c.name;
    EXPECT_EQ(reader.Skipped().count, c.skipped) << c.name;
    // First() names the file and line of the first skipped line and gives its reason.
    EXPECT_EQ(reader.Skipped().First(), c.first) << c.name;
  }
}

// The replay tells its clients what it skipped; the log's J1708 half beside it is played with it.
TEST(Replay, PlaysTheJ1708FileBesideTheLogAndTellsWhatItSkipped) {
  // drive.j1708.log is found beside drive.log without being named in the options. Its second line
  // has a wrong checksum.
  Adapter a({{150, "replay=drive.log;clock=manual"}, {151, "silent=1"}});
  a.dir.Write("drive.log", "(10.000) can0 18FEF100#FF00\n(10.020) can0 18FEF100#FF01\n");
  a.dir.Write("drive.j1708.log", "(10.010) j1708 80 54 64 C8\n(10.015) j1708 80 54 64 00\n");
  const short j1708 = a.Open(150, "J1708");
  const short j1939 = a.Open(150, "J1939");
  a.Advance(150, 100);
  EXPECT_EQ(2u, a.ReadAll(j1939).size());
  const std::vector<Bytes> j1708Read = a.ReadAll(j1708);
  ASSERT_EQ(1u, j1708Read.size());
  // The stamp 10 places the J1708 line between the CAN frames at 0 and 20.
  EXPECT_EQ((Bytes{0, 0, 0, 10, 128, 84, 100}), j1708Read[0]) << "between the two CAN frames";
  VirtualAdapterReplaySkips skips{};
  // replaySkips returns 0 and fills in the count and the first skipped line's description.
  ASSERT_EQ(0, a.replaySkips(j1939, &skips));
  EXPECT_EQ(1u, skips.skipped);
  EXPECT_STREQ("drive.j1708.log line 2: a wrong checksum (the bytes do not add up to a multiple of 256)",
               skips.first);
  // Other devices skip nothing; a client that is not connected has no answer.
  const short silent = a.Open(151, "J1939");
  ASSERT_EQ(0, a.replaySkips(silent, &skips));
  EXPECT_EQ(0u, skips.skipped);
  EXPECT_STREQ("", skips.first);
  // An unknown client id and a null output pointer are refused with different errors.
  EXPECT_EQ(ERR_INVALID_CLIENT_ID, a.replaySkips(99, &skips));
  EXPECT_EQ(ERR_INVALID_COMMAND, a.replaySkips(silent, nullptr));
}

// Feed returns the message only when a session completes. This RTS announces 10 bytes in two
// packets for PGN 65226. dt1 carries bytes 1–7 after sequence number 1, and dt2 carries bytes 8–10
// followed by padding.
TEST(TransportReassembler, RtsCtsSessionsAbortsAndSequenceErrors) {
  buslogs::TransportReassembler r;
  const Bytes rts{16, 10, 0, 2, 2, 0xCA, 0xFE, 0x00};
  const Bytes dt1{1, 1, 2, 3, 4, 5, 6, 7};
  const Bytes dt2{2, 8, 9, 10, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(r.Feed(buslogs::kPgnTpCm, 7, 0x00, 0xF9, rts));
  EXPECT_FALSE(
      r.Feed(buslogs::kPgnTpCm, 7, 0xF9, 0x00, Bytes{17, 2, 1, 0xFF, 0xFF, 0xCA, 0xFE, 0x00}));  // CTS
  EXPECT_FALSE(r.Feed(buslogs::kPgnTpDt, 7, 0x00, 0xF9, dt1));
  const auto done = r.Feed(buslogs::kPgnTpDt, 7, 0x00, 0xF9, dt2);
  ASSERT_TRUE(done);
  EXPECT_EQ(65226u, done->pgn);
  EXPECT_EQ(0xF9, done->destination);
  // The padding is dropped: the data is cut to the announced 10 bytes.
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), done->data);

  // A fresh RTS is followed by an abort (control byte 255) from the receiver. That ends the
  // session, so the data packets complete nothing.
  EXPECT_FALSE(r.Feed(buslogs::kPgnTpCm, 7, 0x00, 0xF9, rts));
  EXPECT_FALSE(
      r.Feed(buslogs::kPgnTpCm, 7, 0xF9, 0x00, Bytes{255, 3, 0xFF, 0xFF, 0xFF, 0xCA, 0xFE, 0x00}));  // abort
  EXPECT_FALSE(r.Feed(buslogs::kPgnTpDt, 7, 0x00, 0xF9, dt1));
  EXPECT_FALSE(r.Feed(buslogs::kPgnTpDt, 7, 0x00, 0xF9, dt2)) << "aborted";

  // A first packet with sequence 2 drops the session. Later packets without a new announcement
  // complete nothing.
  EXPECT_FALSE(r.Feed(buslogs::kPgnTpCm, 7, 0x00, 0xF9, rts));
  EXPECT_FALSE(r.Feed(buslogs::kPgnTpDt, 7, 0x00, 0xF9, dt2)) << "out of sequence drops the session";
  EXPECT_FALSE(r.Feed(buslogs::kPgnTpDt, 7, 0x00, 0xF9, dt1));
  EXPECT_FALSE(r.Feed(buslogs::kPgnTpDt, 7, 0x00, 0xF9, dt2));

  // These are malformed BAM announcements to 0xFF, the last only three bytes long. The third, for
  // example, announces 20 bytes in two packets, which can hold only 14. After each one, a data
  // pair from source 1 must complete nothing.
  for (const Bytes& bad :
       {Bytes{32, 8, 0, 2, 0xFF, 0xCA, 0xFE, 0}, Bytes{32, 0xFA, 6, 0xFF, 0xFF, 0xCA, 0xFE, 0},
        Bytes{32, 20, 0, 2, 0xFF, 0xCA, 0xFE, 0}, Bytes{32, 20, 0}}) {
    EXPECT_FALSE(r.Feed(buslogs::kPgnTpCm, 7, 0x01, 0xFF, bad));
    EXPECT_FALSE(r.Feed(buslogs::kPgnTpDt, 7, 0x01, 0xFF, dt1));
    EXPECT_FALSE(r.Feed(buslogs::kPgnTpDt, 7, 0x01, 0xFF, dt2)) << "a malformed announcement starts nothing";
  }
}

}  // namespace
}  // namespace vadapter::test
