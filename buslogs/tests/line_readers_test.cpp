// The candump and j1708 line readers: what they take, and for every line they refuse, why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslogs/candump.h"
#include "buslogs/j1708_line.h"
#include "buslogs/log_files.h"

namespace buslogs {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CandumpLine, ReadsExtendedDataFramesWithTimesOfAnyPrecision) {
  struct Case {
    const char* line;
    std::uint64_t timeUs;
    const char* iface;
    std::uint32_t id;
    Bytes data;
  };
  // Times are seconds with any number of decimals, turned into microseconds: 1.5 gives 1500000.
  // Leading blanks and a trailing "\r\n" are accepted, and an empty data part gives a frame of no
  // bytes.
  const Case cases[] = {
      {"(1622547830.084000) can0 0CF00400#F0FF7D0000FFFFFF",
       1622547830084000u,
       "can0",
       0x0CF00400,
       {0xF0, 0xFF, 0x7D, 0x00, 0x00, 0xFF, 0xFF, 0xFF}},
      {"  (1.5) vcan12 18EAFF00#ECFE00\r\n", 1500000u, "vcan12", 0x18EAFF00, {0xEC, 0xFE, 0x00}},
      {"(2) can0 18EAFF00#", 2000000u, "can0", 0x18EAFF00, {}},
      // Nanoseconds and beyond: the digits below a microsecond are dropped, never rounded up.
      {"(1622547830.084000123456) can0 18FEF100#FF", 1622547830084000u, "can0", 0x18FEF100, {0xFF}},
      {"(1.000000999) can0 18FEF100#FF", 1000000u, "can0", 0x18FEF100, {0xFF}},
      {"(7.12345678901234567890123456789) can0 18FEF100#FF", 7123456u, "can0", 0x18FEF100, {0xFF}},
  };
  for (const Case& c : cases) {
    LogFrame f;
    // Starts as a known text, so a failing case shows whether the parser set a reason.
    std::string_view why = "unset";
    ASSERT_TRUE(ParseCandumpLine(c.line, f, &why)) << c.line << ": " << why;
    EXPECT_EQ(f.timeUs, c.timeUs) << c.line;
    EXPECT_EQ(f.iface, c.iface) << c.line;
    EXPECT_EQ(f.id, c.id) << c.line;
    // The byte view is copied into a vector to compare with the expected data.
    EXPECT_EQ(Bytes(f.Bytes().begin(), f.Bytes().end()), c.data) << c.line;
  }
}

TEST(CandumpLine, SaysWhyALineIsNoJ1939Frame) {
  struct Case {
    std::string line;
    const char* reason;
  };
  // 1234567890123 has 13 whole digits, too many for a time; the long interface name has 21
  // characters, over 16; 12345 has 5 hex digits, neither 3 nor 8; 2CF00400 lies above 0x1FFFFFFF.
  const Case cases[] = {
      {"", "not a candump line"},
      {"1.0 can0 0CF00400#11", "not a candump line"},
      {"(1.0 can0 0CF00400#11", "not a candump line"},
      {"(x.0) can0 0CF00400#11", "the time stamp is no number of seconds"},
      {"(1.0x) can0 0CF00400#11", "the time stamp is no number of seconds"},
      {"(1234567890123.0) can0 0CF00400#11", "the time stamp is no number of seconds"},
      {"(1.0)can0 0CF00400#11", "no blank after the time stamp"},
      {"(1.0) can0", "no interface name of 1 to 16 characters followed by a frame"},
      {"(1.0) averyveryverylongname 0CF00400#11",
       "no interface name of 1 to 16 characters followed by a frame"},
      {"(1.0) can0 0CF00400", "no IDENTIFIER#DATA frame"},
      {"(1.0) can0 123#11", "an 11-bit identifier (J1939 frames have 29-bit ones)"},
      {"(1.0) can0 12345#11", "an identifier of neither 3 nor 8 hex digits"},
      {"(1.0) can0 0CG00400#11", "an identifier that is no hex number"},
      {"(1.0) can0 2CF00400#11", "an identifier beyond 29 bits"},
      {"(1.0) can0 0CF00400#R", "a remote frame"},
      {"(1.0) can0 0CF00400##0112233", "a CAN FD frame"},
      {"(1.0) can0 0CF00400#112233445566778899", "more than 8 data bytes"},
      {"(1.0) can0 0CF00400#1", "data of an odd number of hex digits"},
      {"(1.0) can0 0CF00400#1X", "data that is not hex"},
      {"(1.0) can0 0CF00400#11" + std::string(300, ' ') + "x", "longer than 256 characters"},
  };
  for (const Case& c : cases) {
    LogFrame f;
    std::string_view why;
    EXPECT_FALSE(ParseCandumpLine(c.line, f, &why)) << c.line;
    EXPECT_EQ(why, c.reason) << c.line;
  }
}

TEST(J1708Line, ReadsMessagesAndTellsDamagedLinesFromForeignOnes) {
  LogFrame m;
  // The last byte FD is the checksum and is left out of the bytes: 80+54+64+BE+0D+FD = 0x300, a
  // multiple of 256.
  ASSERT_EQ(J1708LineResult::Ok, ParseJ1708Line("(12.500000) j1708 80 54 64 BE 0D FD", m));
  EXPECT_EQ(12500000u, m.timeUs);
  EXPECT_EQ("j1708", m.iface);
  EXPECT_EQ(FrameKind::J1708, m.kind);
  EXPECT_EQ((Bytes{0x80, 0x54, 0x64, 0xBE, 0x0D}), Bytes(m.Bytes().begin(), m.Bytes().end()));
  // Lower-case hex is accepted, as is an interface name that only begins with j1708.
  ASSERT_EQ(J1708LineResult::Ok, ParseJ1708Line(" (1) j1708-cab 80 54 64 c8\r\n", m));
  EXPECT_EQ("j1708-cab", m.iface);
  ASSERT_EQ(J1708LineResult::Ok, ParseJ1708Line("(3.123456789012345) j1708 80 54 64 C8", m));
  EXPECT_EQ(3123456u, m.timeUs) << "15 decimals";
  // Lines that are not j1708 lines at all are NotJ1708, kept apart from damaged j1708 lines, which
  // are Bad and carry a reason.
  for (const char* foreign : {"", "# comment", "(1.0) can0 0CF00400#11", "(1.0) j1587 80 54 64 C8"}) {
    EXPECT_EQ(J1708LineResult::NotJ1708, ParseJ1708Line(foreign, m)) << foreign;
  }
  struct Case {
    std::string line;
    const char* reason;
  };
  const char* const kNotBytes = "bytes that are not two hex digits each, one blank apart";
  std::string sixtyFiveBytes = "(1.0) j1708";
  // 65 bytes, one over the limit.
  for (int i = 0; i < 65; ++i) sixtyFiveBytes += " 01";
  // C9 breaks the checksum, since 80+54+64+C9 is 0x201. The next three lines break the byte layout
  // with a double blank, bytes of one and three digits, and a digit that is not hex.
  const Case bad[] = {
      {"(1.0) j1708 80 54 64 C9", "a wrong checksum (the bytes do not add up to a multiple of 256)"},
      {"(1.0) j1708 80  54 64 C8", kNotBytes},
      {"(1.0) j1708 80 5 464 C8", kNotBytes},
      {"(1.0) j1708 80 54 6G C8", kNotBytes},
      {"(1.0) j1708 80", "no MID and checksum"},
      {"(1.0) j1708", "no bytes after the interface"},
      {"(x) j1708 80 80", "the time stamp is no number of seconds"},
      {"(1.0) j1708-a-very-long-name 80 80", "an interface name longer than 16 characters"},
      {sixtyFiveBytes, "more than 64 bytes"},
      {"(1.0) j1708 80" + std::string(300, ' '), "longer than 256 characters"},
  };
  for (const Case& c : bad) {
    std::string_view why;
    EXPECT_EQ(J1708LineResult::Bad, ParseJ1708Line(c.line, m, &why)) << c.line;
    EXPECT_EQ(why, c.reason) << c.line;
  }
}

TEST(LogFiles, TheJ1708HalfOfASessionLiesBesideIt) {
  // The tag goes before the extension of the last path part, so drive.log becomes drive.j1708.log;
  // a name with no extension gets it at the end.
  EXPECT_EQ(J1708LogPathFor("/home/tech/drive.log"), "/home/tech/drive.j1708.log");
  EXPECT_EQ(J1708LogPathFor("C:\\logs\\drive"), "C:\\logs\\drive.j1708");
  // A dot in a directory name is no extension.
  EXPECT_EQ(J1708LogPathFor("/data.d/drive"), "/data.d/drive.j1708");
  // A leading dot is no extension either.
  EXPECT_EQ(J1708LogPathFor(".hidden"), ".hidden.j1708");
}

}  // namespace
}  // namespace buslogs
