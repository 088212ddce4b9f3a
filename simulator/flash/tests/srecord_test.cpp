/*
 * Tests flash::ReadSRecords on text assembled from records made by SRecordLine. They cover what a
 * good file yields (header, data record count, start address, image) and the record forms it
 * accepts. They also check how an in-order file is laid out in spans, and that every fault names
 * the right line with a recognisable message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash/srecord.h"
#include "testsupport/srecord_records.h"

namespace {

using flash::ReadSRecords;
using testsupport::Bytes;
using testsupport::SRecordLine;

// The terminator follows every line, including the last, and can be "\r\n" to build CR LF files.
std::string Lines(const std::vector<std::string>& lines, const char* end = "\n") {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

const std::string kHeader = SRecordLine(0, 0, {'f', 'w'});
// kData1 covers 0x10-0x13 and kData2 covers 0x14-0x15, directly after it, so the two are
// consecutive.
const std::string kData1 = SRecordLine(1, 0x0010, Bytes(0xA0, 4));
const std::string kData2 = SRecordLine(1, 0x0014, Bytes(0xB0, 2));
// An S5 record that claims 2 data records.
const std::string kCount2 = SRecordLine(5, 2);
const std::string kEnd9 = SRecordLine(9, 0x0010);

TEST(SRecord, AGoodFileGivesItsImageHeaderCountAndStart) {
  // Data sits at 0x04-0x05 and 0x10-0x13. End() is one past the last byte (0x14), ByteCount()
  // counts only the 6 data bytes, and Flatten fills the gaps from address 0 with 0xFF, giving 20
  // bytes.
  const auto result =
      ReadSRecords(Lines({kHeader, SRecordLine(1, 0x0004, Bytes(1, 2)), kData1, kCount2, kEnd9}));
  ASSERT_TRUE(result.Ok()) << result.fault->line << ": " << result.fault->text;
  EXPECT_EQ(result.file.header, "fw");
  EXPECT_EQ(result.file.dataRecords, 2);
  EXPECT_EQ(result.file.startAddress, 0x10u);
  EXPECT_EQ(result.file.image.End(), 0x14u);
  EXPECT_EQ(result.file.image.ByteCount(), 6u);
  const std::vector<std::uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFF, 1,    2,    0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xA0, 0xA1, 0xA2, 0xA3};
  EXPECT_EQ(result.file.image.Flatten(0xFF), expected);
}

TEST(SRecord, AcceptedForms) {
  const struct {
    const char* name;
    std::string text;
    std::uint64_t end;
  } cases[] = {
      {"S28 with S8", Lines({SRecordLine(2, 0x012345, Bytes(0, 3)), SRecordLine(8, 0x012345)}), 0x012348},
      {"S37 with S7", Lines({SRecordLine(3, 0x00ABCDEF, Bytes(0, 1)), SRecordLine(7, 0)}), 0x00ABCDF0},
      {"mixed sizes, as srec_cat writes them",
       Lines({kData1, SRecordLine(2, 0x020000, Bytes(0, 2)), SRecordLine(9, 0)}), 0x020002},
      {"lower-case hex, CR LF, blank lines, no final line end",
       "\r\n" + Lines({kData1, ""}, "\r\n") +
           [] {
             // The whole S9 line is made lower case and then its leading 'S' is restored, so only
             // the hex digits are lower case; the file also starts with a blank line and its last
             // line has no line end.
             std::string s = SRecordLine(9, 0);
             for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             s[0] = 'S';
             return s;
           }(),
       0x14},
      {"an empty data record beside data", Lines({SRecordLine(1, 0x40), kData1, SRecordLine(5, 2), kEnd9}),
       0x14},
      {"S6 count", Lines({kData1, kData2, SRecordLine(6, 2), kEnd9}), 0x16},
  };
  // Each case must parse, and its end must be one past its highest data byte.
  for (const auto& c : cases) {
    const auto result = ReadSRecords(c.text);
    ASSERT_TRUE(result.Ok()) << c.name << ": line " << result.fault->line << ": " << result.fault->text;
    EXPECT_EQ(result.file.image.End(), c.end) << c.name;
  }
}

// A file in address order, as nearly all are, is held as its bytes: one run per block of
// consecutive addresses, not a span of its own per record.
TEST(SRecord, AnImageTakesTheMemoryOfItsBytes) {
  // 0x10000 / 16 = 4096 consecutive S1 records form the first run, and 32 S2 records of 32 bytes
  // form a second run of 0x400 bytes.
  std::vector<std::string> lines;
  for (std::uint32_t address = 0; address < 0x10000; address += 16)
    lines.push_back(SRecordLine(1, address, Bytes(0, 16)));
  for (std::uint32_t address = 0x20000; address < 0x20400; address += 32)
    lines.push_back(SRecordLine(2, address, Bytes(1, 32)));
  lines.push_back(SRecordLine(9, 0));
  const auto result = ReadSRecords(Lines(lines));
  ASSERT_TRUE(result.Ok()) << result.fault->line << ": " << result.fault->text;
  const auto& spans = result.file.image.Spans();
  ASSERT_EQ(spans.size(), 2u);
  // Capacity equals the run's size, so records are appended to one buffer without spare growth.
  EXPECT_EQ(spans.begin()->second.bytes.capacity(), 0x10000u);
  EXPECT_EQ(spans.rbegin()->second.bytes.capacity(), 0x400u);
  EXPECT_EQ(spans.rbegin()->second.line, 0x10000 / 16 + 1);
}

TEST(SRecord, FaultsNameTheirLine) {
  std::string badChecksum = kData2;
  // Changing the last checksum digit to a different digit always breaks the checksum.
  badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
  std::string badDigit = kData2;
  badDigit[6] = 'G';
  const struct {
    const char* name;
    std::string text;
    int line;
    const char* fault;
  } cases[] = {
      {"checksum", Lines({kData1, badChecksum, kEnd9}), 2, "checksum 0x"},
      {"hex digit", Lines({kData1, badDigit, kEnd9}), 2, "'G' at column 7 is not a hex digit"},
      {"trailing blank", Lines({kData1 + " ", kEnd9}), 1, "' ' at column 19 is not a hex digit"},
      {"control byte", Lines({kData1, std::string("S1\x01"), kEnd9}), 2, "byte 0x01 at column 3"},
      {"not a record", Lines({"X" + kData1.substr(1), kEnd9}), 1,
       "a record starts with 'S', this line with 'X'"},
      {"type not a digit", Lines({"SA" + kData1.substr(2), kEnd9}), 1, "record type 'A' is not a digit"},
      {"reserved S4", Lines({kData1, SRecordLine(4, 0), kEnd9}), 2, "record type S4 is reserved"},
      {"type only", Lines({"S1", kEnd9}), 1, "byte count missing"},
      {"count longer than the line", Lines({kData1.substr(0, kData1.size() - 2), kEnd9}), 1,
       "byte count 0x07 asks for 14 hex digits after it, the line has 12"},
      {"count too small for S1", Lines({"S10212EB", kEnd9}), 1, "does not fit an S1 record (at least 0x03)"},
      {"data in a termination", Lines({kData1, SRecordLine(9, 0, {1})}), 2,
       "does not fit an S9 record (0x03)"},
      {"overlap", Lines({kData1, SRecordLine(1, 0x0012, Bytes(0, 4)), kEnd9}), 2, "overlaps data of line 1"},
      {"repeated record", Lines({kData1, kData2, kData1, kEnd9}), 3,
       "0x00000010-0x00000013 overlaps data of line 1"},
      // The image keeps consecutive records as one run; the line named is still the record's.
      {"overlap inside a run of records", Lines({kData1, kData2, SRecordLine(1, 0x0015, Bytes(0, 1)), kEnd9}),
       3, "0x00000015-0x00000015 overlaps data of line 2"},
      {"beyond the memory", Lines({SRecordLine(3, 0x00FFFFFE, Bytes(0, 4)), kEnd9}), 1,
       "lies beyond the memory"},
      {"no termination", Lines({kHeader, kData1}), 2, "ends without a termination record"},
      {"termination not last", Lines({kData1, kEnd9, kData2}), 3,
       "record after the termination record of line 2"},
      {"two terminations", Lines({kData1, kEnd9, kEnd9}), 3, "record after the termination record of line 2"},
      {"count mismatch", Lines({kData1, SRecordLine(5, 2), kEnd9}), 2,
       "record count 2, the file holds 1 data records"},
      {"second count", Lines({kData1, SRecordLine(5, 1), SRecordLine(5, 1), kEnd9}), 3,
       "second record count"},
      {"data after the count", Lines({kData1, SRecordLine(5, 1), kData2, kEnd9}), 3,
       "data record after the record count"},
      {"header not first", Lines({kData1, kHeader, kEnd9}), 2, "header record S0 is not the first record"},
      {"header address", Lines({SRecordLine(0, 0x0100), kData1, kEnd9}), 1, "header record address 0x0100"},
      {"no data", Lines({kHeader, SRecordLine(1, 0x10), kEnd9}), 3, "the file holds no data"},
      {"empty file", "", 1, "ends without a termination record"},
  };
  // Each case must fail and name the expected line; its text only has to contain the fragment, so
  // numbers after it may vary.
  for (const auto& c : cases) {
    const auto result = ReadSRecords(c.text);
    ASSERT_FALSE(result.Ok()) << c.name;
    EXPECT_EQ(result.fault->line, c.line) << c.name << ": " << result.fault->text;
    EXPECT_NE(result.fault->text.find(c.fault), std::string::npos) << c.name << ": " << result.fault->text;
  }
}

}  // namespace
