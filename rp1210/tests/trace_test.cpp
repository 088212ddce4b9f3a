/*
 * Checks the four trace writers for received and sent J1708 and J1939 messages. A Kind in each
 * TraceCase picks the writer through Trace, which passes channel 2 for J1708 and 1 for J1939. The
 * writers must send the same text to both streams and into the caller's buffer, and the tests
 * compare all three. Further tests rebuild received headers with snprintf across many field
 * values. Others cover a negative length, a buffer too small for the trace, a trace longer than
 * one formatting buffer, a null primary stream and the discard stream.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "rp1210/trace.h"
#include "rp1210_test_support.h"

namespace rp1210 {
namespace {

using test::CapturedStream;
using Bytes = std::vector<unsigned char>;

enum class Kind { J1708Rx, J1708Tx, J1939Rx, J1939Tx };

// As Trace shows, J1708Rx uses both flags, J1708Tx only noChecksum, J1939Rx only echoOn and
// J1939Tx neither.
struct TraceCase {
  const char* label;
  Kind kind;
  Bytes message;  // exactly `length` bytes on the heap, so a read past the end is caught
  bool noChecksum;
  bool echoOn;
  std::string expected;
};

// The length is passed apart from the message, so a test can give one that differs from the bytes
// held, such as a negative one.
void Trace(const TraceCase& c, int length, std::FILE* primary, std::FILE* secondary, char* text,
           std::size_t textSize) {
  // data() of an empty vector may or may not be null; mapping it to null makes the empty case pass
  // null every time.
  const unsigned char* m = c.message.empty() ? nullptr : c.message.data();
  switch (c.kind) {
    case Kind::J1708Rx:
      return TraceJ1708Rx(2, primary, secondary, m, length, c.noChecksum, c.echoOn, text, textSize);
    case Kind::J1708Tx:
      return TraceJ1708Tx(2, primary, secondary, m, length, c.noChecksum, text, textSize);
    case Kind::J1939Rx:
      return TraceJ1939Rx(1, primary, secondary, m, length, c.echoOn, text, textSize);
    case Kind::J1939Tx:
      return TraceJ1939Tx(1, primary, secondary, m, length, text, textSize);
  }
}

// Takes its first argument by value so the result is built without touching the caller's vector.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Fourteen data bytes and their hex form, for J1939 messages with more than 8 data bytes, where a
// transport mode is shown.
const Bytes kData14 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
const std::string kHex14 = "[01][02][03][04][05][06][07][08][09][0A][0B][0C][0D][0E]";

// Traced through the first case: the four stamp bytes are big-endian (00 00 00 64 gives 100), and
// the PGN follows low byte first (CA FE 00 gives 65226). Next comes a byte whose low three bits
// are the priority (6), then source and destination, and the rest is data. With echo on, an extra
// byte follows the stamp. Sent J1939 messages have no stamp and start at the PGN.
const TraceCase kCases[] = {
    {"J1939 Rx echo off, DM1, 8 bytes",
     Kind::J1939Rx,
     {0x00, 0x00, 0x00, 0x64, 0xCA, 0xFE, 0x00, 0x06, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
      0xFF},
     true,
     false,
     "Rx J1939 TS=[       100] Chan=[ 1] EB=[off] PGN=[65226|0xFECA] PF=[0xFE|254] PS=[PDU2-GE|0xCA|202] "
     "HOW=[N/A] "
     "P=[6] SRC=[  0] DST=[255] DL=[   8]\n\tDATA-HEX[FF][FF][00][00][00][00][FF][FF]\n"},
    {"J1939 Rx echo on, request, top bit of time stamp, 9 bytes by BAM", Kind::J1939Rx,
     Concat({0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x00, 0xEA, 0x00, 0x86, 0xF9, 0x00},
            Bytes(kData14.begin(), kData14.begin() + 9)),
     true, true,
     "Rx J1939 TS=[        -2] Chan=[ 1] EB=[  1] PGN=[59904|0xEA00] PF=[0xEA|234] PS=[PDU1-DS|0x00|  0] "
     "HOW=[BAM] "
     "P=[6] SRC=[249] DST=[  0] DL=[   9]\n\tDATA-HEX[01][02][03][04][05][06][07][08][09]\n"},
    {"J1939 Tx 20 bytes, broadcast", Kind::J1939Tx, Concat({0xEC, 0xFE, 0x00, 0x86, 0x00, 0xFF}, kData14),
     true, false,
     "Tx J1939 Chan=[ 1] PGN=[65260|0xFEEC] PF=[0xFE|254] PS=[PDU2-GE|0xEC|236] HOW=[BAM] P=[6] SRC=[  0] "
     "DST=[255] "
     "DL=[  14]\n\tDATA-HEX" +
         kHex14 + "\n"},
    {"J1939 Tx 20 bytes, RTS/CTS", Kind::J1939Tx, Concat({0xEC, 0xFE, 0x00, 0x06, 0x00, 0xFF}, kData14), true,
     false,
     "Tx J1939 Chan=[ 1] PGN=[65260|0xFEEC] PF=[0xFE|254] PS=[PDU2-GE|0xEC|236] HOW=[RTS] P=[6] SRC=[  0] "
     "DST=[255] "
     "DL=[  14]\n\tDATA-HEX" +
         kHex14 + "\n"},
    {"J1939 Tx 8 bytes need no transport", Kind::J1939Tx,
     Concat({0xEC, 0xFE, 0x00, 0x87, 0x00, 0xFF}, Bytes(kData14.begin(), kData14.begin() + 8)), true, false,
     "Tx J1939 Chan=[ 1] PGN=[65260|0xFEEC] PF=[0xFE|254] PS=[PDU2-GE|0xEC|236] HOW=[N/A] P=[7] SRC=[  0] "
     "DST=[255] "
     "DL=[   8]\n\tDATA-HEX[01][02][03][04][05][06][07][08]\n"},
    {"J1708 Rx echo off with checksum",
     Kind::J1708Rx,
     {0x00, 0x00, 0x01, 0x00, 0x80, 0xF7, 0x01, 0x02, 0x03, 0x86},
     false,
     false,
     "Rx J1708 TS=[       256] Chan=[ 2] EB=[off] MID=[128|0x80] PID=[247|0xF7] DL=[   4]\n"
     "\tDATA-HEX[01][02][03]CSUM[86]\n"},
    {"J1708 Rx echo off without checksum",
     Kind::J1708Rx,
     {0x00, 0x00, 0x01, 0x00, 0x80, 0xF7, 0x01, 0x02, 0x03, 0x86},
     true,
     false,
     "Rx J1708 TS=[       256] Chan=[ 2] EB=[off] MID=[128|0x80] PID=[247|0xF7] DL=[   4]\n"
     "\tDATA-HEX[01][02][03][86]\n"},
    {"J1708 Rx echo on with checksum",
     Kind::J1708Rx,
     {0x80, 0x00, 0x00, 0x00, 0x01, 0x80, 0xC2, 0x05, 0x0A},
     false,
     true,
     "Rx J1708 TS=[-2147483648] Chan=[ 2] EB=[1] MID=[128|0x80] PID=[194|0xC2] DL=[   2]\n"
     "\tDATA-HEX[05]CSUM[0A]\n"},
    {"J1708 Tx with checksum",
     Kind::J1708Tx,
     {0x08, 0x80, 0x00, 0xF7, 0xA1},
     false,
     false,
     "Tx J1708 Pri=[8] Chan=[ 2] MID=[128|0x80] PID=[  0|0x00] DL=[   2]\n\tDATA-HEX[F7]CSUM[0xA1]\n"},
    {"J1708 Tx without checksum",
     Kind::J1708Tx,
     {0x08, 0xAC, 0xC3, 0x03, 0x80, 0x00, 0x80},
     true,
     false,
     "Tx J1708 Pri=[8] Chan=[ 2] MID=[172|0xAC] PID=[195|0xC3] DL=[   4]\n\tDATA-HEX[03][80][00][80]\n"},
    // Messages shorter than their header: missing fields read as 0, nothing is read past the end.
    {"J1939 Rx cut in its PGN",
     Kind::J1939Rx,
     {0x00, 0x00, 0x00, 0x07, 0xCA},
     true,
     false,
     "Rx J1939 TS=[         7] Chan=[ 1] EB=[off] PGN=[  202|0x00CA] PF=[0x00|  0] PS=[PDU1-DS|0xCA|202] "
     "HOW=[N/A] "
     "P=[0] SRC=[  0] DST=[  0] DL=[   0]\n\tDATA-HEX\n"},
    {"J1939 Rx echo on, header only",
     Kind::J1939Rx,
     {0x00, 0x00, 0x00, 0x01, 0x00, 0xCA, 0xFE, 0x00, 0x03, 0x11, 0x22},
     true,
     true,
     "Rx J1939 TS=[         1] Chan=[ 1] EB=[  0] PGN=[65226|0xFECA] PF=[0xFE|254] PS=[PDU2-GE|0xCA|202] "
     "HOW=[N/A] "
     "P=[3] SRC=[ 17] DST=[ 34] DL=[   0]\n\tDATA-HEX\n"},
    {"J1939 Tx of three bytes",
     Kind::J1939Tx,
     {0x00, 0xEA, 0x00},
     true,
     false,
     "Tx J1939 Chan=[ 1] PGN=[59904|0xEA00] PF=[0xEA|234] PS=[PDU1-DS|0x00|  0] HOW=[N/A] P=[0] SRC=[  0] "
     "DST=[  0] "
     "DL=[   0]\n\tDATA-HEX\n"},
    {"J1708 Rx of nothing",
     Kind::J1708Rx,
     {},
     false,
     false,
     "Rx J1708 TS=[         0] Chan=[ 2] EB=[off] MID=[  0|0x00] PID=[  0|0x00] DL=[   0]\n\tDATA-HEX\n"},
    // No data byte: there is no checksum to show either.
    {"J1708 Rx header only, checksum expected",
     Kind::J1708Rx,
     {0x00, 0x00, 0x00, 0x05, 0x80, 0x54},
     false,
     false,
     "Rx J1708 TS=[         5] Chan=[ 2] EB=[off] MID=[128|0x80] PID=[ 84|0x54] DL=[   0]\n\tDATA-HEX\n"},
    {"J1708 Rx echo on, only a checksum",
     Kind::J1708Rx,
     {0x00, 0x00, 0x00, 0x05, 0x00, 0x80, 0x54, 0x2C},
     false,
     true,
     "Rx J1708 TS=[         5] Chan=[ 2] EB=[0] MID=[128|0x80] PID=[ 84|0x54] DL=[   "
     "1]\n\tDATA-HEXCSUM[2C]\n"},
    {"J1708 Tx of two bytes",
     Kind::J1708Tx,
     {0x08, 0x80},
     false,
     false,
     "Tx J1708 Pri=[8] Chan=[ 2] MID=[128|0x80] PID=[  0|0x00] DL=[   0]\n\tDATA-HEX\n"},
};

// Each case goes through one full trace and must come out identical on both streams and in the
// 1000-byte text.
TEST(Trace, FormatsEachLayout) {
  for (const TraceCase& c : kCases) {
    SCOPED_TRACE(c.label);
    CapturedStream primary;
    CapturedStream secondary;
    char text[1000];
    // The length is exactly the bytes held, so a writer reading past the header's end would run
    // off the heap block.
    Trace(c, static_cast<int>(c.message.size()), primary.get(), secondary.get(), text, sizeof text);
    EXPECT_EQ(primary.Text(), c.expected);
    EXPECT_EQ(secondary.Text(), c.expected);
    EXPECT_EQ(std::string(text), c.expected);
  }
}

// The headers of received messages are written field by field; each field must come out as the
// printf format of the header writes it, at the widths' edges and past them, negative numbers too.
TEST(Trace, ReceivedHeadersAreWhatTheirPrintfFormatsWrite) {
  // Stamps at the edges of the signed 32-bit range: 0x80000000 must print as -2147483648 and
  // 0xFFFFFFFF as -1.
  const std::uint32_t stamps[] = {0, 9, 1234567890, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  // Channels that fit %2d and ones wider than it, negatives included, because the channel field is
  // written with %2d.
  const int clients[] = {-128, -1, 0, 9, 10, 127, 32767};
  // Seven header bytes after the stamp: all zero, all 0xFF and two mixed rows. With echo off, the
  // mixed rows give PF 0xEF (239, PDU1) and 0xF0 (240, PDU2).
  const Bytes fields[] = {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                          {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                          {0x07, 0xEF, 0x00, 0x86, 0x09, 0x63, 0x64},
                          {0x99, 0xF0, 0x12, 0x05, 0x0A, 0x80, 0xC2}};
  for (const std::uint32_t stamp : stamps) {
    for (const int client : clients) {
      for (const Bytes& f : fields) {
        for (const bool echoOn : {false, true}) {
          // 0, 9 or 1785 filler bytes, so DL varies, HOW moves between N/A and a transport mode,
          // and DL reaches four digits.
          for (const int dataLength : {0, 9, 1785}) {
            // The stamp is written big-endian into the first four bytes, matching the layout the
            // writers read.
            Bytes m = {static_cast<unsigned char>(stamp >> 24), static_cast<unsigned char>(stamp >> 16),
                       static_cast<unsigned char>(stamp >> 8), static_cast<unsigned char>(stamp)};
            m.insert(m.end(), f.begin(), f.end());
            m.resize(m.size() + static_cast<std::size_t>(dataLength), 0x5A);
            // Converting through int32_t gives the signed value the trace prints; for example
            // 0xFFFFFFFF becomes -1.
            const int ts = static_cast<std::int32_t>(stamp);
            const int length = static_cast<int>(m.size());
            char expected[300];
            // 20000 bytes hold the whole trace of the longest message, at about four characters
            // for each data byte.
            std::vector<char> text(20000);

            // J1939, echo byte first when on: bytes 4.. are [echo] PGN(3) how source destination.
            const int p = echoOn ? 5 : 4;
            // Three PGN bytes, low byte first: CA FE 00 gives 0xFECA = 65226, with PF 0xFE and PS
            // 0xCA.
            const unsigned pgn = m[p] | m[p + 1] << 8 | m[p + 2] << 16;
            const int pf = (pgn >> 8) & 0xFF;
            const int ps = pgn & 0xFF;
            // The header is 10 bytes (4 stamp, 3 PGN, how, source, destination), or 11 with the
            // echo byte; everything after it counts as data.
            const int dl = length - (echoOn ? 11 : 10);
            char echo[8] = "off";
            if (echoOn) std::snprintf(echo, sizeof echo, "%3d", m[4]);
            // PF up to 239 is PDU1-DS and above it PDU2-GE. HOW is N/A for up to 8 data bytes;
            // otherwise it is BAM when bit 7 of the how byte is set and RTS when clear. P is the
            // low 3 bits of that byte.
            std::snprintf(expected, sizeof expected,
                          "Rx J1939 TS=[%10d] Chan=[%2d] EB=[%s] PGN=[%5d|0x%04X] PF=[0x%02X|%3d] "
                          "PS=[%s|0x%02X|%3d] HOW=[%3s] P=[%1d] SRC=[%3d] DST=[%3d] DL=[%4d]",
                          ts, client, echo, static_cast<int>(pgn), pgn, pf, pf,
                          pf <= 239 ? "PDU1-DS" : "PDU2-GE", ps, ps,
                          dl <= 8                  ? "N/A"
                          : (m[p + 3] & 0x80) != 0 ? "BAM"
                                                   : "RTS",
                          m[p + 3] & 7, m[p + 4], m[p + 5], dl);
            // DiscardStream as primary and a null secondary: only the text is checked, and only up
            // to the first line feed, so the data line is left out.
            TraceJ1939Rx(client, DiscardStream(), nullptr, m.data(), length, echoOn, text.data(),
                         text.size());
            ASSERT_EQ(std::string(text.data()).substr(0, std::string(text.data()).find('\n')), expected);

            // J1708: [echo] MID PID.
            const int mid = echoOn ? 5 : 4;
            // DL is the length minus 6, or minus 7 with the echo byte, and the echo value prints
            // with plain %d, with no width.
            if (echoOn) {
              std::snprintf(
                  expected, sizeof expected,
                  "Rx J1708 TS=[%10d] Chan=[%2d] EB=[%d] MID=[%3d|0x%02X] PID=[%3d|0x%02X] DL=[%4d]", ts,
                  client, m[4], m[mid], m[mid], m[mid + 1], m[mid + 1], length - 7);
            } else {
              std::snprintf(
                  expected, sizeof expected,
                  "Rx J1708 TS=[%10d] Chan=[%2d] EB=[off] MID=[%3d|0x%02X] PID=[%3d|0x%02X] DL=[%4d]", ts,
                  client, m[mid], m[mid], m[mid + 1], m[mid + 1], length - 6);
            }
            // The same text buffer is reused, and the check expects the J1708 trace at its start.
            TraceJ1708Rx(client, DiscardStream(), nullptr, m.data(), length, true, echoOn, text.data(),
                         text.size());
            ASSERT_EQ(std::string(text.data()).substr(0, std::string(text.data()).find('\n')), expected);
          }
        }
      }
    }
  }
}

// A negative length counts as no bytes at all: even the priority reads 0, though the vector starts
// with 08.
TEST(Trace, NegativeLengthTracesAnEmptyMessage) {
  const TraceCase c{"", Kind::J1708Tx, {0x08, 0x80, 0x00, 0xF7}, true, false, ""};
  CapturedStream primary;
  // Null secondary and null text with size 0, so only the primary stream receives the trace.
  Trace(c, -3, primary.get(), nullptr, nullptr, 0);
  EXPECT_EQ(primary.Text(),
            "Tx J1708 Pri=[0] Chan=[ 2] MID=[  0|0x00] PID=[  0|0x00] DL=[   0]\n\tDATA-HEX\n");
}

// Sizes of 1 (room for the terminator only), 30, exactly the trace length (one character short)
// and one more (all of it). The 8 'Z' bytes past the given size must stay as they are.
TEST(Trace, TextKeepsWhatFitsAndStreamsGetEverything) {
  const TraceCase& c = kCases[0];
  for (std::size_t size : {std::size_t{1}, std::size_t{30}, c.expected.size(), c.expected.size() + 1}) {
    SCOPED_TRACE(size);
    CapturedStream primary;
    std::string text(size + 8, 'Z');
    Trace(c, static_cast<int>(c.message.size()), primary.get(), nullptr, text.data(), size);
    // The buffer keeps size - 1 characters plus the terminator, so size 1 yields an empty string.
    EXPECT_EQ(std::string(text.c_str()), c.expected.substr(0, size - 1));
    EXPECT_EQ(text.substr(size), std::string(8, 'Z'));
    EXPECT_EQ(primary.Text(), c.expected);
  }
}

TEST(Trace, LongMessageIsTracedWhole) {
  // Longer than one formatting buffer: the trace goes out in pieces that must join up exactly.
  Bytes message = {0x00, 0x00, 0x00, 0x00, 0x00, 0xEF, 0x00, 0x06, 0x00, 0xFF};
  // DL is 3000, above 8, and the how byte 06 has bit 7 clear, so HOW is RTS.
  std::string expected =
      "Rx J1939 TS=[         0] Chan=[ 1] EB=[off] PGN=[61184|0xEF00] PF=[0xEF|239] PS=[PDU1-DS|0x00|  0] "
      "HOW=[RTS] P=[6] SRC=[  0] DST=[255] DL=[3000]\n\tDATA-HEX";
  // The data bytes count up and wrap at 256, so every byte value appears in turn.
  for (int i = 0; i < 3000; ++i) {
    message.push_back(static_cast<unsigned char>(i));
    char hex[8];
    std::snprintf(hex, sizeof hex, "[%02X]", i & 0xFF);
    expected += hex;
  }
  expected += "\n";
  const TraceCase c{"", Kind::J1939Rx, message, true, false, expected};
  CapturedStream primary;
  std::vector<char> text(20000);
  Trace(c, static_cast<int>(message.size()), primary.get(), nullptr, text.data(), text.size());
  EXPECT_EQ(primary.Text(), expected);
  EXPECT_EQ(std::string(text.data()), expected);
}

// With no primary stream the trace goes to stdout; the flush lets gtest's capture see buffered
// text.
TEST(Trace, NullPrimaryMeansStandardOutput) {
  const TraceCase& c = kCases[8];
  testing::internal::CaptureStdout();
  Trace(c, static_cast<int>(c.message.size()), nullptr, nullptr, nullptr, 0);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
}

// The same stream comes back on every call and takes 1000 traces without error, while the text
// buffer is still filled as usual.
TEST(DiscardStream, SwallowsWrites) {
  std::FILE* discard = DiscardStream();
  ASSERT_NE(discard, nullptr);
  EXPECT_EQ(DiscardStream(), discard);
  const TraceCase& c = kCases[0];
  char text[1000];
  for (int i = 0; i < 1000; ++i)
    Trace(c, static_cast<int>(c.message.size()), discard, nullptr, text, sizeof text);
  EXPECT_EQ(std::fflush(discard), 0);
  EXPECT_EQ(std::ferror(discard), 0);
  EXPECT_EQ(std::string(text), c.expected);
}

}  // namespace
}  // namespace rp1210
