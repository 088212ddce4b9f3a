// The scripted truck: answers to requests in the exact RP1210 layouts, clears, broadcasts.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "adapter_fixture.h"
#include "rp1210/rp1210_abi.h"

namespace vadapter::test {
namespace {

// [j1939 N] sections define ECUs at source address N and [j1587 M] sections define MIDs. The
// [vehicle] values are what the tests below decode. In broadcast lists, @n sets a rate in ms.
constexpr const char* kScenario = R"(# test truck
[vehicle]
engine_speed = 1200
wheel_speed  = 72.5
coolant_temp = 87
oil_pressure = 380
fuel_level   = 71.2
engine_hours = 100
throttle     = 38

[j1939 0]
vin       = 1TESTVIN000000001
component = Make*Model*SN1*U1*
ecu       = PN*ESN*Loc*Type*
software  = A1*B2*
broadcast = 61444 65265@100 65262
active    = spn=110 fmi=0 count=3 lamps=amber
active    = spn=524287 fmi=31 count=126 cm=1 lamps=mil,stop,protect flash=stop:fast
previous  = spn=100 fmi=1 count=7

[j1939 3]
previous  = spn=177 fmi=3 count=1

[j1587 128]
unit      = U1
vin       = 1TESTVIN000000001
component = Make*Model*SN1
software  = ENG1
broadcast = 190 84@100 110
answers   = 247
active    = pid=100 fmi=1 count=2
inactive  = sid=151 fmi=14 count=1
inactive  = pid=45 fmi=3 code=expansion

[j1587 130]
inactive  = pid=177 fmi=3 count=1
)";

class TruckTest : public ::testing::Test {
 protected:
  // The constructor opens and claims the J1939 client, opens the J1708 client, and runs 2000 ms.
  // It then drains both queues so each test starts without the startup traffic.
  TruckTest() : a({{150, "truck=truck.scn;clock=manual"}}) {
    a.dir.Write("truck.scn", kScenario);
    j1939 = a.Open(150, "J1939");
    EXPECT_EQ(0, a.Claim(j1939));
    j1708 = a.Open(150, "J1708");
    a.Advance(150, 2000);
    a.ReadAll(j1939);
    a.ReadAll(j1708);
  }
  ~TruckTest() override {
    a.api.RP1210_ClientDisconnect(j1939);
    a.api.RP1210_ClientDisconnect(j1708);
  }
  // Sends and returns the answers without their time stamps.
  std::vector<Bytes> Ask(short client, const Bytes& message) {
    // With the manual clock, the answers are already queued when Send returns, so no Advance is
    // needed.
    EXPECT_EQ(0, a.Send(client, message));
    std::vector<Bytes> answers;
    // The first four bytes, the stamp, are dropped.
    for (Bytes& m : a.ReadAll(client)) answers.emplace_back(m.begin() + 4, m.end());
    return answers;
  }
  // The requested PID is the last byte of the J1708 request.
  std::vector<Bytes> AskPid(std::uint8_t pid) { return Ask(j1708, {8, 172, 0, pid}); }

  Adapter a;
  short j1939 = -1;
  short j1708 = -1;
};

Bytes Concat(Bytes head, const std::string& text) {
  head.insert(head.end(), text.begin(), text.end());
  return head;
}

TEST_F(TruckTest, J1939RequestsAreAnsweredInTheReadLayout) {
  struct Case {
    std::uint32_t pgn;
    std::uint8_t to;
    std::vector<Bytes> answers;
  };
  // Answers with 0x86 travelled as BAM. ECU 3 has no VIN, so an addressed VIN request to it is
  // NACKed, and no ECU is at 77. Both ECUs answer the global DM1: ECU 0's two active codes need 10
  // bytes, while ECU 3 reports none.
  const Case cases[] = {
      // PGN, how/priority (bit 7: travelled as BAM), source, destination, data
      {65260, 255, {Concat({0xEC, 0xFE, 0x00, 0x86, 0, 255}, "1TESTVIN000000001*")}},
      {65259, 0, {Concat({0xEB, 0xFE, 0x00, 0x06, 0, 249}, "Make*Model*SN1*U1*")}},
      {64965, 255, {Concat({0xC5, 0xFD, 0x00, 0x86, 0, 255}, "PN*ESN*Loc*Type*")}},
      {65242, 0, {Concat({0xDA, 0xFE, 0x00, 0x06, 0, 255, 2}, "A1*B2*")}},  // one frame: no destination
      {65226,
       255,
       {{0xCA, 0xFE, 0x00, 0x86, 0, 255, 0x55, 0xDF, 0x6E, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFE},
        {0xCA, 0xFE, 0x00, 0x06, 3, 255, 0x00, 0xFF, 0, 0, 0, 0}}},
      {65227, 3, {{0xCB, 0xFE, 0x00, 0x06, 3, 255, 0x00, 0xFF, 0xB1, 0x00, 0x03, 0x01}}},
      {61444, 0, {{0x04, 0xF0, 0x00, 0x06, 0, 255, 0xF3, 0xA3, 0x9F, 0x80, 0x25, 0x00, 0xFF, 0xFF}}},
      // Nothing to say: a NACK from an addressed ECU, silence to a global request.
      {65260, 3, {{0x00, 0xE8, 0x00, 0x06, 3, 255, 0x01, 0xFF, 0xFF, 0xFF, 249, 0xEC, 0xFE, 0x00}}},
      {65253, 255, {}},
      {65260, 77, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.answers, Ask(j1939, Request(c.pgn, c.to))) << c.pgn << " to " << int(c.to);
  }
}

// A DM3 to ECU 0 clears only its previously active code (spn 100) and is acknowledged. The later
// global DM3 clears ECU 3's code without an acknowledgment.
TEST_F(TruckTest, Dm3ClearsPreviouslyActiveCodesOfTheAddressedEcus) {
  const Bytes noCodes0{0xCB, 0xFE, 0x00, 0x06, 0, 255, 0x00, 0xFF, 0, 0, 0, 0};
  const Bytes oneCode3{0xCB, 0xFE, 0x00, 0x06, 3, 255, 0x00, 0xFF, 0xB1, 0x00, 0x03, 0x01};
  EXPECT_EQ(
      (std::vector<Bytes>{{0x00, 0xE8, 0x00, 0x06, 0, 255, 0x00, 0xFF, 0xFF, 0xFF, 249, 0xCC, 0xFE, 0x00}}),
      Ask(j1939, Request(65228, 0)))
      << "an addressed clear is acknowledged";
  EXPECT_EQ((std::vector<Bytes>{noCodes0, oneCode3}), Ask(j1939, Request(65227, 255)));
  EXPECT_TRUE(Ask(j1939, Request(65228, 255)).empty()) << "a global clear is not acknowledged";
  EXPECT_EQ((std::vector<Bytes>{noCodes0, {0xCB, 0xFE, 0x00, 0x06, 3, 255, 0x00, 0xFF, 0, 0, 0, 0}}),
            Ask(j1939, Request(65227, 255)));
  const auto dm1 = Ask(j1939, Request(65226, 0));
  ASSERT_EQ(1u, dm1.size());
  // The 16 bytes are 6 header bytes and 10 data bytes for the two active codes.
  EXPECT_EQ(16u, dm1[0].size()) << "active codes stay";
}

TEST_F(TruckTest, J1587RequestsGoToEveryMidThatHasTheParameter) {
  struct Case {
    std::uint8_t pid;
    std::vector<Bytes> answers;
  };
  // Only MIDs that have the parameter answer, so PID 194 comes from 128 and 130 while 245 gets no
  // answer. The PID 247 answer 0xD0 0x07 is 2000, which is 100 h at 0.05 h per count.
  const Case cases[] = {
      // MID, PID, data. PID 194: count, then identifier, code character (0x80 count follows,
      // 0x40 inactive, 0x20 standard, 0x10 SID, FMI), count.
      {194, {{128, 194, 8, 100, 0xA1, 2, 151, 0xFE, 1, 45, 0x43}, {130, 194, 3, 177, 0xE3, 1}}},
      {233, {{128, 233, 2, 'U', '1'}}},
      {234, {Concat({128, 234, 4}, "ENG1")}},
      {237, {Concat({128, 237, 17}, "1TESTVIN000000001")}},
      {243, {Concat({128, 243, 16, 128}, "Make*Model*SN1*")}},
      {190, {{128, 190, 0xC0, 0x12}}},
      {247, {{128, 247, 4, 0xD0, 0x07, 0x00, 0x00}}},
      {245, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answers, AskPid(c.pid)) << int(c.pid);
}

TEST_F(TruckTest, Pid195ClearsTheCodesOfOneMid) {
  // These PID 195 requests name MID 128 and then MID 130 with its code 177. Neither is answered.
  EXPECT_TRUE(Ask(j1708, {8, 172, 195, 3, 128, 0, 0x80}).empty());
  EXPECT_EQ((std::vector<Bytes>{{128, 194, 3, 100, 0xA1, 1}, {130, 194, 3, 177, 0xE3, 1}}), AskPid(194))
      << "inactive codes of MID 128 gone; its active code stays with its count started again";
  EXPECT_TRUE(Ask(j1708, {8, 172, 195, 3, 130, 177, 0x63}).empty()) << "clear one code's count";
  EXPECT_EQ((std::vector<Bytes>{{128, 194, 3, 100, 0xA1, 1}, {130, 194, 0}}), AskPid(194));
}

// In 3000 ms the PGNs appear 60 times (61444), 30 times (65265@100) and 3 times (65262). DM1 comes
// 3 times from each of ECU 0 and ECU 3. The key packs the PGN above the source byte.
TEST_F(TruckTest, BroadcastsFollowTheirRatesAndDm1ComesOnceASecond) {
  a.Advance(150, 3000);
  std::map<std::uint32_t, int> pgns;
  std::uint32_t last = 0;
  for (const Bytes& m : a.ReadAll(j1939)) {
    const J1939Read r = ParseJ1939(m);
    EXPECT_GE(r.timestamp, last);
    last = r.timestamp;
    ++pgns[r.pgn << 8 | r.source];
  }
  EXPECT_EQ((std::map<std::uint32_t, int>{{61444u << 8 | 0, 60},
                                          {65265u << 8 | 0, 30},
                                          {65262u << 8 | 0, 3},
                                          {65226u << 8 | 0, 3},
                                          {65226u << 8 | 3, 3}}),
            pgns);
  std::map<std::uint8_t, int> pids;
  for (const Bytes& m : a.ReadAll(j1708)) {
    // i starts past the stamp and the MID. A PID below 128 has one data byte and one below 192 has
    // two. Higher PIDs give a count next, so for 194 with count 3 the next PID is at i + 5.
    for (std::size_t i = 5; i < m.size();) {
      const std::uint8_t pid = m[i];
      ++pids[pid];
      i += pid < 128 ? 2 : pid < 192 ? 3 : 2 + m[i + 1];
    }
  }
  // PID 84@100 and 190 come 30 times and 110 comes 3 times.
  EXPECT_EQ((std::map<std::uint8_t, int>{{84, 30}, {110, 3}, {190, 30}, {194, 3}}), pids)
      << "PID 194 only from the MID with an active code";
}

TEST_F(TruckTest, ValuesDecodeToTheScenarioValues) {
  auto j1939Data = [&](std::uint32_t pgn) {
    const auto answers = Ask(j1939, Request(pgn, 0));
    // The first 6 bytes (PGN, how, source, destination) are dropped, and the data is empty unless
    // exactly one answer came.
    return answers.size() == 1 ? Bytes(answers[0].begin() + 6, answers[0].end()) : Bytes{};
  };
  // u16 reads two bytes low first and gives -1 if the data is too short.
  auto u16 = [](const Bytes& d, std::size_t at) { return d.size() > at + 1 ? d[at] | (d[at + 1] << 8) : -1; };
  // 1200 rpm at 0.125 per count is 9600 counts.
  EXPECT_DOUBLE_EQ(1200.0, u16(j1939Data(61444), 3) * 0.125);
  EXPECT_DOUBLE_EQ(72.5, u16(j1939Data(65265), 1) / 256.0);
  EXPECT_EQ(87, j1939Data(65262).at(0) - 40);
  const auto pid = [&](std::uint8_t p) { return AskPid(p).at(0); };
  EXPECT_EQ(90, pid(84).at(2)) << "72.5 km/h is 45 mph, in half miles per hour";
  EXPECT_EQ(189, pid(110).at(2)) << "87 C is 188.6 F";
  // Totals grow with time: 2 s after the start, 100 h of engine hours became 100.0006 h.
  EXPECT_NEAR(100.0, (pid(247).at(3) | pid(247).at(4) << 8) * 0.05, 0.05);
}

TEST(TruckDemo, TheDemoTruckSendsEveryValueTheDiagnosticsShow) {
  Adapter a({{150, "truck=demo-truck.scn;clock=manual"}});
  // The scenario is read from the source tree and written into the adapter's dir under the name
  // its options use.
  std::ifstream in(VADAPTER_SOURCE_DIR "/scenarios/demo-truck.scn");
  std::stringstream text;
  text << in.rdbuf();
  a.dir.Write("demo-truck.scn", text.str());
  const short j1939 = a.Open(150, "J1939");
  ASSERT_EQ(0, a.Claim(j1939));
  const short j1708 = a.Open(150, "J1708");
  // After 10001 ms each broadcast has been sent at least once.
  a.Advance(150, 10001);
  std::set<std::uint32_t> pgns;
  for (const Bytes& m : a.ReadAll(j1939)) pgns.insert(ParseJ1939(m).pgn);
  for (std::uint32_t pgn : {65217u, 65248u, 65255u}) pgns.erase(pgn);  // also broadcast by the cluster
  // Each of the three removed PGNs counts only if ECU 0 answers a request for it.
  ASSERT_EQ(0, a.Send(j1939, Request(65217, 0)));
  ASSERT_EQ(0, a.Send(j1939, Request(65248, 0)));
  ASSERT_EQ(0, a.Send(j1939, Request(65255, 0)));
  for (const Bytes& m : a.ReadAll(j1939)) pgns.insert(ParseJ1939(m).pgn);
  EXPECT_EQ((std::set<std::uint32_t>{61444, 61445, 65101, 65198, 65217, 65226, 65244, 65248, 65253, 65255,
                                     65257, 65262, 65263, 65265, 65266, 65271, 65272, 65276}),
            pgns);
  std::set<std::uint8_t> pids;
  for (const Bytes& m : a.ReadAll(j1708)) {
    for (std::size_t i = 5; i < m.size();) {
      pids.insert(m[i]);
      i += m[i] < 128 ? 2 : m[i] < 192 ? 3 : 2 + m[i + 1];
    }
  }
  EXPECT_EQ((std::set<std::uint8_t>{38,  46,  84,  96,  100, 110, 127, 158, 162, 163, 167, 168, 177,
                                    182, 184, 185, 190, 194, 235, 236, 244, 245, 246, 247, 250}),
            pids);
  // Each J1708 read minus its 4-byte stamp must fit 20 bytes.
  for (const Bytes& m : a.ReadAll(j1708)) EXPECT_LE(m.size() - 4, 20u) << "MID and data fit a J1708 message";
  a.api.RP1210_ClientDisconnect(j1939);
  a.api.RP1210_ClientDisconnect(j1708);
}

// A second ECU sends the engine's value groups with every field "not available", a fault drops
// out of DM1 after until= seconds, and a vehicle node at 249 keeps the tool off that address.
TEST(TruckScenario, NotAvailableGroupsFaultsThatEndAndANodeAt249) {
  Adapter a({{150, "truck=t.scn;clock=manual"}});
  // ECU 0's fault lasts until 5 s. ECU 249 broadcasts 65265 with every byte 0xFF.
  a.dir.Write("t.scn",
              "[j1939 0]\nbroadcast = 65265@100\nactive = spn=110 fmi=0 count=3 until=5\n"
              "[j1939 249]\nbroadcast = 65265@100\nnot_available = 65265 65276\nanswers = 65276\n");
  const short j1939 = a.Open(150, "J1939");
  // The scenario node holds 249, so the tool's claim of 249 fails and it claims 250.
  EXPECT_EQ(ERR_ADDRESS_CLAIM_FAILED, a.Claim(j1939, 249));
  ASSERT_EQ(0, a.Claim(j1939, 250));
  a.Advance(150, 1000);
  bool sawEngine = false;
  bool sawNotAvailable = false;
  std::vector<Bytes> dm1;
  for (const Bytes& m : a.ReadAll(j1939)) {
    const J1939Read r = ParseJ1939(m);
    if (r.pgn == 65265 && r.source == 0) sawEngine = r.data.at(2) != 0xFF;
    if (r.pgn == 65265 && r.source == 249) sawNotAvailable = r.data == Bytes(8, 0xFF);
    if (r.pgn == 65226 && r.source == 0) dm1.push_back(r.data);
  }
  EXPECT_TRUE(sawEngine);
  EXPECT_TRUE(sawNotAvailable);
  ASSERT_FALSE(dm1.empty());
  // 0x6E is the low byte of SPN 110.
  EXPECT_EQ(0x6E, dm1.back().at(2)) << "SPN 110 active before 5 s";
  a.Advance(150, 5000);
  dm1.clear();
  for (const Bytes& m : a.ReadAll(j1939)) {
    const J1939Read r = ParseJ1939(m);
    if (r.pgn == 65226 && r.source == 0) dm1.push_back(r.data);
  }
  ASSERT_FALSE(dm1.empty());
  EXPECT_EQ((Bytes{0, 0xFF, 0, 0, 0, 0}), dm1.back()) << "no active faults after 5 s";
  // The request comes from the claimed address 250 to ECU 0, and its last three bytes name PGN
  // 65227, low byte first.
  ASSERT_EQ(0, a.Send(j1939, {0x00, 0xEA, 0x00, 6, 250, 0, 0xCB, 0xFE, 0x00}));  // DM2 from 0
  std::vector<Bytes> dm2;
  for (const Bytes& m : a.ReadAll(j1939)) {
    const J1939Read r = ParseJ1939(m);
    if (r.pgn == 65227) dm2.push_back(r.data);
  }
  ASSERT_EQ(1u, dm2.size());
  EXPECT_EQ(0x6E, dm2[0].at(2)) << "the fault is previously active now";
  a.api.RP1210_ClientDisconnect(j1939);
}

}  // namespace
}  // namespace vadapter::test
