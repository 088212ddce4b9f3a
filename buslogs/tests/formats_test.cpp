// The log readers, one per format, from small hand-made files: the frames each yields, the lines
// it skips with the first one's place and reason, and the format told from the content.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "buslogs/log_reader.h"

namespace buslogs {
namespace {

// "TIME IFACE ID#DATA" of a CAN frame, "TIME IFACE j1708 BYTES" of a J1708 one.
std::string Text(const LogFrame& f) {
  // Times print as whole microseconds, so "(1.012300)" shows as 1012300.
  char head[64];
  std::snprintf(head, sizeof head, "%" PRIu64 " %s ", f.timeUs, f.iface.c_str());
  std::string out = head;
  if (f.kind == FrameKind::Can) {
    char id[16];
    // Identifiers print as 8 upper-case hex digits, padded with zeros.
    std::snprintf(id, sizeof id, "%08" PRIX32 "#", f.id);
    out += id;
  } else {
    // J1708 frames print the interface and then the word j1708, so a frame on interface j1708
    // reads "j1708 j1708".
    out += "j1708 ";
  }
  for (std::uint8_t b : f.Bytes()) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X", b);
    out += byte;
  }
  return out;
}

struct Read {
  std::string format;
  std::vector<std::string> frames;
  SkippedLines skipped;
};

// Reads a whole log given as text under the name t.log, which begins every skip note. The format
// is taken before any frame is read, since recognition happens on opening.
Read ReadAll(const std::string& log) {
  LogReader reader;
  reader.OpenText(log, "t.log");
  Read read;
  read.format = reader.Format().name;
  LogFrame frame;
  while (reader.Next(frame)) read.frames.push_back(Text(frame));
  read.skipped = reader.Skipped();
  return read;
}

struct Case {
  const char* name;
  std::string log;
  const char* format;
  std::vector<std::string> frames;
  // How many lines the reader noted as skipped; first is the note of the first of them, empty when
  // none were.
  std::uint64_t skipped;
  const char* first;
};

// The three frames each format that carries them must yield: two on bus 1 and one on bus 2, at
// 12.3, 13.0 and 20.0 ms.
const std::vector<std::string> kSameTraffic = {"12300 1 18FEF100#FF00360000000000", "13000 1 18EA00F9#ECFE00",
                                               "20000 2 0CF00400#F0FF7D0000FFFFFF"};

TEST(LogReaders, EachFormatYieldsItsFramesAndCountsWhatItSkips) {
  const Case cases[] = {
      {"candump with j1708 lines",
       "(1.012300) can0 18FEF100#FF00360000000000\n\n(1.013000) can0 7DF#0102\n"
       "(1.014000123) j1708 80 54 64 C8\n(1.015) j1708 80 54 64 00\n",
       "candump",
       {"1012300 can0 18FEF100#FF00360000000000", "1014000 j1708 j1708 805464"},
       2,
       "t.log line 3: an 11-bit identifier (J1939 frames have 29-bit ones)"},
      {"Vector ASC, hex and absolute",
       "date Mon Jun 1 10:22:33.114 am 2021\n"
       "base hex  timestamps absolute\n"
       "internal events logged\n"
       "// version 12.0.0\n"
       "Begin Triggerblock Mon Jun 1 10:22:33.114 am 2021\n"
       "   0.000000 Start of measurement\n"
       "   0.012300 1  18FEF100x       Rx   d 8 FF 00 36 00 00 00 00 00  Length = 272000 BitCount = 139 "
       "ID = 419361024x\n"
       "   0.013000 1  18EA00F9x       Tx   d 3 EC FE 00\n"
       "   0.014000 CAN 1 Status:chip status error active\n"
       "   0.015000 1  ErrorFrame\n"
       "   0.016000 1  7DF             Rx   d 2 01 02\n"
       "   0.017000 1  18FEF100x       Rx   r\n"
       "   0.018000 CANFD 1 Rx 18FEF100x  1 0 8 8 FF 00 36 00 00 00 00 00 0 0 0 0 0 0 0\n"
       "   0.019000 J1939TP FEE3p 6 0 0 - Rx d 23 00 01 02 03\n"
       "   0.020000 2  0CF00400x       Rx   d 8 F0 FF 7D 00 00 FF FF FF\n"
       "   0.021000 1  18FEF100x       Rx   d 8 FF 00\n"
       "   0.022000 1  Statistic: D 0 R 0 XD 0 XR 0 E 0 O 0 B 0.00%\n"
       "End TriggerBlock\n",
       "asc", kSameTraffic, 7, "t.log line 9: a status line"},
      {"Vector ASC, decimal and relative",
       "date Mon Jun 1 10:22:33 2021\nbase dec  timestamps relative\n"
       "   0.012300 1  419361024x  Rx   d 8 255 0 54 0 0 0 0 0\n"
       "   0.000700 1  417988857x  Tx   d 3 236 254 0\n"
       "   0.007000 2  217056256x  Rx   d 8 240 255 125 0 0 255 255 255\n"
       "   0.001000 1  419361024x  Rx   d 8 256 0 0 0 0 0 0 0\n",
       "asc", kSameTraffic, 1, "t.log line 6: a data byte that is no number from 0 to 255"},
      {"PEAK TRC 1.0 without a header",
       "     1)        12  18FEF100  8  FF 00 36 00 00 00 00 00\n"
       "     2)        13  18EA00F9  3  EC FE 00\n"
       "     3)        20  0CF00400  8  F0 FF 7D 00 00 FF FF FF\n",
       "trc",
       {"12000 1 18FEF100#FF00360000000000", "13000 1 18EA00F9#ECFE00", "20000 1 0CF00400#F0FF7D0000FFFFFF"},
       0,
       ""},
      {"PEAK TRC 1.1",
       ";$FILEVERSION=1.1\n;$STARTTIME=43398.5283969329\n"
       ";   Message Number\n;   |         Time Offset (ms)\n"
       ";---+--   ----+----  --+--  ----+---  +  -+ -- -- -- -- -- -- --\n"
       "     1)        12.3  Rx     18FEF100  8  FF 00 36 00 00 00 00 00\n"
       "     2)        13.0  Tx     18EA00F9  3  EC FE 00\n"
       "     3)        14.0  Warng  FFFFFFFF  4  00 00 00 08  BUSHEAVY\n"
       "     4)        15.0  Error  00000000  0\n"
       "     5)        16.0  Rx     07DF      2  01 02\n"
       "     6)        17.0  Rx     18FEF100  8  RTR\n",
       "trc",
       {"12300 1 18FEF100#FF00360000000000", "13000 1 18EA00F9#ECFE00"},
       4,
       "t.log line 8: a warning line (a change of the bus state)"},
      {"PEAK TRC 1.3, with bus and reserved columns",
       ";$FILEVERSION=1.3\n"
       "     1)        12.300 1  Rx     18FEF100 -  8  FF 00 36 00 00 00 00 00\n"
       "     2)        13.000 1  Tx     18EA00F9 -  3  EC FE 00\n"
       "     3)        20.000 2  Rx     0CF00400 -  8  F0 FF 7D 00 00 FF FF FF\n",
       "trc", kSameTraffic, 0, ""},
      {"PEAK TRC 2.0",
       ";$FILEVERSION=2.0\n;$STARTTIME=43398.5283969329\n;$COLUMNS=N,O,T,I,d,l,D\n"
       "      1        12.300 DT 18FEF100 Rx 8  FF 00 36 00 00 00 00 00\n"
       "      2        13.000 DT 18EA00F9 Tx 3  EC FE 00\n"
       "      3        13.500 ER          Rx 04 00 02 00 00\n",
       "trc",
       {"12300 1 18FEF100#FF00360000000000", "13000 1 18EA00F9#ECFE00"},
       1,
       "t.log line 6: an error frame"},
      {"PEAK TRC 2.1",
       ";$FILEVERSION=2.1\n;$STARTTIME=43398.5283969329\n;$COLUMNS=N,O,T,B,I,d,R,L,D\n"
       ";   Message   Time    Type    ID     Rx/Tx\n"
       "      1        12.300 DT 1      18FEF100 Rx -  8    FF 00 36 00 00 00 00 00\n"
       "      2        13.000 DT 1      18EA00F9 Tx -  3    EC FE 00\n"
       "      3        14.000 ST 1               Rx -  4    00 00 00 08\n"
       "      4        15.000 FD 1      18FEF100 Rx -  12   FF 00 36 00 00 00 00 00 01 02 03 04\n"
       "      5        16.000 RR 1      18FEF100 Rx -  8\n"
       "      6        17.000 DT 1          07DF Rx -  2    01 02\n"
       "      7        17.500 EV 1      \n"
       "      8        20.000 DT 2      0CF00400 Rx -  8    F0 FF 7D 00 00 FF FF FF\n"
       "      9        21.000 DT 1      18FEF100 Rx -  8    FF 00\n",
       "trc", kSameTraffic, 6, "t.log line 7: a status line"},
  };
  // In the relative ASC case each time adds to the one before: 12300, then 12300 + 700 = 13000,
  // then 20000 us; its fourth frame is skipped for the byte 256. TRC 1.1 skips its Warng, Error,
  // 11-bit and RTR lines. TRC 2.1 skips six lines: status, CAN FD, remote, 11-bit and event lines,
  // and a DT line that promises 8 bytes but gives 2.
  for (const Case& c : cases) {
    const Read read = ReadAll(c.log);
    EXPECT_EQ(read.format, c.format) << c.name;
    EXPECT_EQ(read.frames, c.frames) << c.name;
    EXPECT_EQ(read.skipped.count, c.skipped) << c.name;
    // Compared as text: "NAME line N: reason", or empty when nothing was skipped.
    EXPECT_EQ(read.skipped.First(), c.first) << c.name;
  }
}

TEST(LogReaders, TheFormatIsToldByTheContentNotTheName) {
  const struct {
    const char* firstLine;
    const char* format;
  } cases[] = {
      {"(1622547830.084000) can0 0CF00400#F0FF7D0000FFFFFF", "candump"},
      {"date Tue Jun 01 10:22:33 2021", "asc"},
      {"base hex  timestamps absolute", "asc"},
      {"// version 9.0.0", "asc"},
      {";$FILEVERSION=2.1", "trc"},
      {";##########################################################################", "trc"},
      {"     1)      1841  0001  8  00 00 00 00 00 00 00 00", "trc"},
      {"garbage that no reader knows", "candump"},
  };
  for (const auto& c : cases) {
    // Two blank lines lead each case, so recognition must look past blank lines; text that no
    // reader knows falls back to candump.
    EXPECT_EQ(ReadAll(std::string("\n\n") + c.firstLine + "\n").format, c.format) << c.firstLine;
  }
}

TEST(LogReaders, ALineLongerThanAnyFormatsIsCutAndSkipped) {
  const Read read =
      ReadAll("(1.0) can0 18FEF100#FF\n" + std::string(5000, 'x') + "\n(1.1) can0 18FEF100#FF\n");
  EXPECT_EQ(read.frames.size(), 2u);
  EXPECT_EQ(read.skipped.First(), "t.log line 2: longer than 4096 characters");
}

}  // namespace
}  // namespace buslogs
