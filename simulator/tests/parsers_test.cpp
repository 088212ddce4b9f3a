// The parsers of outside text: scenario files and DeviceParams. Each refuses what it cannot use
// with a reason that names the line or setting, and never reads past its input.
#include <gtest/gtest.h>

#include <random>

#include "buslogs/candump.h"
#include "device_kinds.h"
#include "device_params.h"
#include "truck/scenario.h"
#include "truck/truck_device.h"

namespace vadapter {
namespace {

// This input uses CRLF line ends, a comment, quoted values and hex addresses, plus a J1587 section
// in upper case. engine_speed gives base, swing and period in that order.
TEST(ScenarioParser, ReadsEcusFaultsAndVehicleValues) {
  Scenario s;
  std::string error;
  ASSERT_TRUE(ParseScenario(
      "; comment\r\n[vehicle]\r\nengine_speed = 900 100 30\r\ncurrent_range = \"N \"\r\n"
      "distance = 12.5\r\n[j1939 0x11]\r\nvin=ABC\r\nbroadcast = 61444@20 65262\r\n"
      "active = spn=100 fmi=1 count=4 lamps=amber,stop flash=amber:fast\r\n"
      "[J1587 128]\r\nactive = sid=151 fmi=14\r\ninactive = pid=45 fmi=3 count=9 code=expansion\r\n",
      s, error))
      << error;
  EXPECT_EQ(900, s.vehicle.signals[static_cast<std::size_t>(Signal::EngineSpeed)].base);
  EXPECT_EQ(30, s.vehicle.signals[static_cast<std::size_t>(Signal::EngineSpeed)].periodS);
  EXPECT_EQ("N ", s.vehicle.currentRange);
  EXPECT_EQ(12.5, s.vehicle.totals[static_cast<std::size_t>(Total::Distance)]);
  ASSERT_EQ(1u, s.j1939.size());
  EXPECT_EQ(0x11, s.j1939[0].address);
  EXPECT_EQ("ABC", s.j1939[0].vin);
  ASSERT_EQ(2u, s.j1939[0].broadcasts.size());
  EXPECT_EQ(20u, s.j1939[0].broadcasts[0].periodMs);
  // A broadcast without @period gets 1000 ms.
  EXPECT_EQ(1000u, s.j1939[0].broadcasts[1].periodMs);
  const J1939Fault& f = s.j1939[0].active.at(0);
  EXPECT_EQ(100u, f.spn);
  EXPECT_EQ(4, f.count);
  EXPECT_EQ(1, f.lamps.amber);
  EXPECT_EQ(1, f.lamps.stop);
  EXPECT_EQ(1, f.lamps.flashAmber);
  // The flash=amber:fast entry is expected to yield flashAmber 1, with flashStop left at 3.
  EXPECT_EQ(3, f.lamps.flashStop);
  ASSERT_EQ(1u, s.j1587.size());
  EXPECT_TRUE(s.j1587[0].active.at(0).sid);
  // A J1587 code without count= holds no count, and code=expansion makes the code non-standard.
  EXPECT_FALSE(s.j1587[0].active.at(0).count.has_value());
  EXPECT_FALSE(s.j1587[0].inactive.at(0).standard);
  EXPECT_EQ(9, *s.j1587[0].inactive.at(0).count);
}

TEST(ScenarioParser, RefusesMalformedTextWithTheLineAndReason) {
  struct Case {
    std::string text;
    const char* error;
  };
  // Each case is a whole scenario text with the exact error expected, which names the first bad
  // line.
  const Case cases[] = {
      {"", "no [j1939 ADDRESS] or [j1587 MID] section: the truck has no ECU"},
      {"vin = X\n", "line 1: \"vin\" comes before any [section]"},
      {"[j1939 0\n", "line 1: section header lacks its closing ]"},
      {"[truck]\n", "line 1: unknown section [truck]; expected [vehicle], [j1939 ADDRESS] or [j1587 MID]"},
      {"[j1939 254]\n", "line 1: [j1939 ADDRESS] needs a source address from 0 to 253"},
      {"[j1939 0]\n[j1939 0]\n", "line 2: J1939 source address 0 is used twice"},
      {"[j1587 x]\n", "line 1: [j1587 MID] needs a MID from 0 to 255"},
      {"[j1939 0]\nvin\n", "line 2: expected key = value or a [section]"},
      {"[j1939 0]\nvin = A\nvin = B\n", "line 3: vin is set twice"},
      {"[j1939 0]\nvin = \"A\n", "line 2: quoted value of vin lacks its closing quote"},
      {"[j1939 0]\nvin = A\tB\n", "line 2: vin holds a character that is not printable ASCII"},
      {"[j1939 0]\nvin = " + std::string(201, 'V') + "\n", "line 2: vin is longer than 200 characters"},
      {"[j1939 0]\nbroadcast = 12345\n",
       "line 2: broadcast entry \"12345\" is not a value the truck can send"},
      {"[j1939 0]\nbroadcast = 61444@5\n",
       "line 2: broadcast entry \"61444@5\" needs a period from 10 to 3600000 ms after @"},
      {"[j1939 0]\nanswers = 61444@50\n", "line 2: answers takes no rates"},
      {"[j1939 0]\nactive = spn=0 fmi=1\n", "line 2: active spn \"0\" is not from 1 to 524287"},
      {"[j1939 0]\nactive = spn=1 fmi=32\n", "line 2: active fmi \"32\" is not from 0 to 31"},
      {"[j1939 0]\nactive = spn=1\n", "line 2: active needs spn= and fmi="},
      {"[j1939 0]\nactive = spn=1 fmi=1 lamps=red\n",
       "line 2: active lamp \"red\" is not one of mil, stop, amber, protect"},
      {"[j1939 0]\nactive = spn=1 fmi=1 flash=mil:blink\n",
       "line 2: active flash speed \"blink\" is neither slow nor fast"},
      {"[j1939 0]\nprevious = spn=1 fmi=1 colour=red\n",
       "line 2: previous setting \"colour\" is unknown (spn, fmi, count, cm, lamps, flash)"},
      {"[j1587 128]\nactive = pid=1 sid=2 fmi=1\n", "line 2: active takes one pid= or sid="},
      {"[j1587 128]\nactive = pid=1 fmi=16\n", "line 2: active fmi \"16\" is not from 0 to 15"},
      {"[j1587 128]\ninactive = pid=1 fmi=1 code=odd\n",
       "line 2: inactive code must be standard or expansion"},
      {"[j1587 128]\nbroadcast = 194\n", "line 2: broadcast entry \"194\" is not a value the truck can send"},
      {"[vehicle]\nengine_speed = fast\n", "line 2: engine_speed base \"fast\" is not a number"},
      {"[vehicle]\nengine_speed = 1 2 0\n",
       "line 2: engine_speed period \"0\" is not a number of seconds above 0"},
      {"[vehicle]\nengine_speed = 1 2 3 4\n", "line 2: engine_speed takes BASE [SWING [PERIOD]]"},
      {"[vehicle]\nidle_share = 2\n", "line 2: idle_share \"2\" is not a number from 0 to 1"},
      {"[vehicle]\ncurrent_range = DDD\n", "line 2: current_range takes one or two characters"},
      {"[vehicle]\nwarp = 9\n", "line 2: unknown key \"warp\" in [vehicle]"},
      {"[j1939 0]\n" + std::string(1025, '#') + "\n", "line 2: line longer than 1024 characters"},
      {std::string("[j1939 0]\nvin = A\0B\n", 20), "line 2: line holds a NUL byte"},
  };
  for (const Case& c : cases) {
    Scenario s;
    std::string error;
    EXPECT_FALSE(ParseScenario(c.text, s, error)) << c.text;
    EXPECT_EQ(c.error, error) << c.text;
  }
  std::string tooMany;
  for (int i = 0; i <= 32; ++i) tooMany += "[j1939 " + std::to_string(i) + "]\n";
  Scenario s;
  std::string error;
  EXPECT_FALSE(ParseScenario(tooMany, s, error));
  EXPECT_EQ("line 33: more than 32 J1939 ECUs", error);
}

// PID 194 carries all codes of an ECU behind one count byte, so they must fit in 255 bytes (a
// code with its count takes 3).
TEST(ScenarioParser, RefusesJ1587CodesBeyondOnePid194) {
  // 60 active and 25 inactive codes make 85 codes at 3 bytes each, which is exactly 255 bytes.
  std::string text = "[j1587 128]\n";
  for (int i = 0; i < 60; ++i) text += "active = pid=1 fmi=1 count=1\n";
  for (int i = 0; i < 25; ++i) text += "inactive = sid=2 fmi=3 count=1\n";
  Scenario s;
  std::string error;
  ASSERT_TRUE(ParseScenario(text, s, error)) << error;
  const std::vector<std::uint8_t> unit = EncodePid194(s.j1587.at(0));
  // 257 bytes are two leading bytes plus 255 bytes of codes, and the byte at index 1 holds the
  // 255.
  ASSERT_EQ(257u, unit.size());
  EXPECT_EQ(255, unit[1]);

  EXPECT_FALSE(ParseScenario(text + "inactive = sid=2 fmi=4\n", s, error));
  EXPECT_EQ("line 87: the codes of one J1587 ECU take more than the 255 bytes of PID 194", error);
}

TEST(DeviceParamsParser, SplitsSettingsAndReadsClockAndSpeed) {
  DeviceSettings d;
  std::string error;
  // Keys and the kind are matched in lower case and spaces are trimmed, while the value keeps its
  // inner space. Empty settings and a trailing ';' are skipped.
  ASSERT_TRUE(
      ParseDeviceParams(" Replay = my log.txt ; Speed=2.5;LOOP=1;;clock=manual;", &IsDeviceKind, d, error))
      << error;
  EXPECT_EQ("replay", d.kind);
  EXPECT_EQ("my log.txt", d.value);
  EXPECT_EQ(2.5, d.clock.speed);
  EXPECT_TRUE(d.clock.manual);
  // Keys that are not clock or speed go to options for the device kind to check.
  EXPECT_EQ((std::map<std::string, std::string>{{"loop", "1"}}), d.options);
  // These are refused: speeds of zero, in exponent form, NaN, with two points or above 100000, an
  // unknown clock, an empty key and an empty value.
  for (const char* bad :
       {"replay=x;speed=0", "replay=x;speed=1e3", "replay=x;speed=nan", "replay=x;speed=1.2.3",
        "replay=x;clock=fast", "=x", "replay=", "replay=x;speed=100001"}) {
    EXPECT_FALSE(ParseDeviceParams(bad, &IsDeviceKind, d, error)) << bad;
  }
  std::string many = "silent=1";
  // silent=1 plus 16 more settings makes 17, one over the limit.
  for (int i = 0; i < 16; ++i) many += ";k" + std::to_string(i) + "=1";
  EXPECT_FALSE(ParseDeviceParams(many, &IsDeviceKind, d, error));
  EXPECT_EQ("DeviceParams holds more than 16 settings", error);
  // 1100 characters after "x=" are well over the 1024-character limit.
  EXPECT_FALSE(ParseDeviceParams("silent=1;x=" + std::string(1100, 'a'), &IsDeviceKind, d, error));
  EXPECT_EQ("DeviceParams is longer than 1024 characters", error);
}

// Random bytes and random mixtures of valid tokens: every parser returns, and within bounds.
TEST(Parsers, SurviveRandomInput) {
  // The fixed seed makes every run feed the same inputs, so a failure repeats.
  std::mt19937 random(1234);
  const std::vector<std::string> tokens = {"[j1939 0]", "[j1587 128]", "[vehicle]",
                                           "vin = ",    "active = ",   "spn=",
                                           "fmi=",      "lamps=",      "broadcast = ",
                                           "61444@",    "=",           ";",
                                           "\n",        "\"",          "*",
                                           "@",         "0x",          "999999999999999999999",
                                           "-",         ".",           "(1.5) can0 ",
                                           "18FEEE00#", "FF",          "truck=",
                                           "speed="};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Each round joins up to 39 pieces. One in four is a random byte and the rest are tokens, so
    // near-valid text appears often.
    const int pieces = static_cast<int>(random() % 40);
    for (int i = 0; i < pieces; ++i) {
      if (random() % 4 == 0) {
        text += static_cast<char>(random() % 256);
      } else {
        text += tokens[random() % tokens.size()];
      }
    }
    Scenario s;
    DeviceSettings d;
    buslogs::LogFrame f;
    std::string error;
    // The results are ignored: the test only requires each parser to return without crashing.
    ParseScenario(text, s, error);
    ParseDeviceParams(text, &IsDeviceKind, d, error);
    buslogs::ParseCandumpLine(text, f);
  }
}

}  // namespace
}  // namespace vadapter
