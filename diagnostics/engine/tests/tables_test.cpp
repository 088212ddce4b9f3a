/*
 * Tests for the diagnostic text tables, in two kinds. Lookup tests pair a number with the exact
 * text expected, covering present rows, gaps, reserved ranges and numbers past a table's end.
 * Shape tests read the tables directly and check their row counts, first and last numbers and
 * ordering. The PID table is indexed by number and is also checked through its lookup.
 */
#include "diag/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace diag {
namespace {

// A number and its expected text, for tables whose lookups answer a missing number with a message
// that quotes it in brackets rather than with an empty string.
struct ScannedCase {
  std::uint32_t number;
  const char* text;
};

// Numbers 0 to 255 are all present, so 256 is the first number past the table and 999 lies well
// past it; both give the not-found message.
TEST(TablesLookup, SourceAddresses) {
  const std::vector<ScannedCase> cases = {
      {0, "Engine #1"},
      {1, "Engine #2"},
      {3, "Transmission #1"},
      {251, "On-Board Data Logger"},
      {254, "NULL Address"},
      {255, "Global Address"},
      {256, "SRC [256] Was Not Found"},
      {999, "SRC [999] Was Not Found"},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupSourceName(c.number), c.text) << c.number;
}

// 17 exists only in the PID wording, and 190 shows that a number in both tables takes the PID
// text. 1709 and 8559 are gaps inside the SPN table. The band 520192 to 524287 answers with one
// shared text, and 524288 is the first number past it.
TEST(TablesLookup, SpnsPreferThePidTableBelow512) {
  const std::vector<ScannedCase> cases = {
      {110, "Engine Coolant Temperature"},        // PID wording, not the J1939 one
      {17, "Engine Oil Level Remote Reservoir"},  // only the PID table has it
      {190, "Engine Speed"},                      // in both tables, the PID wins
      {256, "Request Parameter"},                 // page-2 numbering
      {511, "Page 2 Extension (for a PAGE 3 PID"},
      {512, "Driver's Demand Engine - Percent Torque"},
      {1707, "Hydraulic Fan 2 Motor Pressure"},
      {1709, "SPN [1709] text was not found."},
      {8559, "SPN [8559] text was not found."},
      {520191, "SPN [520191] text was not found."},
      {520192, "Manufacturer Assignable SPN"},
      {522000, "Manufacturer Assignable SPN"},
      {524287, "Manufacturer Assignable SPN"},
      {524288, "SPN [524288] text was not found."},
      {999999, "SPN [999999] text was not found."},  // the end record's number is no SPN
  };
  for (const auto& c : cases) EXPECT_EQ(LookupSpnText(c.number), c.text) << c.number;
}

// 22 and 30 are two points inside the reserved band, 31 is the last row, and 32 is one past the
// 32-row table.
TEST(TablesLookup, J1939Fmis) {
  const std::vector<ScannedCase> cases = {
      {0, "Data Valid But Above Normal Operational Range - Most Severe Level"},
      {2, "Data Erratic, Intermittent, Or Incorrect"},
      {22, "Reserved For SAE Assignment"},
      {30, "Reserved For SAE Assignment"},
      {31, "Not Available Or Condition Exists"},
      {32, "FMI [32] text was not found."},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupJ1939FmiText(c.number), c.text) << c.number;
}

// Binary search over the tables gives the first-match answer only while they strictly ascend.
TEST(TablesShape, ScannedTablesAscendWithTheirSizes) {
  // Each table's expected row count and end numbers. Size and ends are checked separately, so a
  // dropped middle row still fails on the count.
  struct Table {
    const char* name;
    std::span<const NumberedText> rows;
    std::size_t size;
    std::uint32_t first;
    std::uint32_t last;
  };
  const Table tables[] = {
      {"source addresses", SourceAddressTable(), 256, 0, 255},
      {"J1939 FMIs", J1939FmiTable(), 32, 0, 31},
      {"SPNs", SpnTable(), 5783, 16, 524287},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.rows.size(), t.size);
    EXPECT_EQ(t.rows.front().number, t.first);
    EXPECT_EQ(t.rows.back().number, t.last);
    // ASSERT stops at the first pair out of order and reports its index, instead of flooding the
    // output with every row after it.
    for (std::size_t i = 1; i < t.rows.size(); ++i) ASSERT_LT(t.rows[i - 1].number, t.rows[i].number) << i;
  }
  // The SPN table's own rows, including those the PID table shadows in lookups.
  const ScannedCase spnRows[] = {
      {16, "Engine Fuel Filter (Suction Side) Differential Pressure (see also SPN 1382)"},
      {21, "Engine ECU Temperature (use SPN 1136)"},
      {84, "Wheel-Based Vehicle Speed"},
      {524287, "Manufacturer Assignable SPN"},
  };
  // A linear scan instead of the lookup, so that SPN rows below 512 are still reached. For those
  // numbers the lookup returns the PID text instead, as 16, 21 and 84 show.
  for (const auto& c : spnRows) {
    const auto rows = SpnTable();
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const NumberedText& r) { return r.number == c.number; });
    ASSERT_NE(it, rows.end()) << c.number;
    EXPECT_STREQ(it->text, c.text);
  }
}

// Row length, scale, unit type and description of PID rows, together with the lookup's agreement
// with the description.
TEST(TablesShape, PidTelling) {
  struct PidCase {
    std::uint32_t number;
    std::uint32_t length;
    double scale;
    const char* type;
    const char* description;
  };
  const PidCase cases[] = {
      {0, 1, 0, "PID", "Request Parameter"},
      {84, 1, 0.5, "mph", "Road Speed"},
      {110, 1, 1, "degF", "Engine Coolant Temperature"},
      {190, 2, 0.25, "rpm", "Engine Speed"},
      {194, 0, 0, "Binary", "Transmitter System Diagnostic Code and Occurrence Count Table"},
      {234, 0, 0, "ASCII", "Software Identification"},
      {256, 1, 0, "Unsigned Short Integer", "Request Parameter"},
      {511, 0, 0, "Page2Extension", "Page 2 Extension (for a PAGE 3 PID"},
      {158, 2, 0.05, "V", "Battery Potential (Voltage)\u2014Switched"},
  };
  const auto table = PidTable();
  ASSERT_EQ(table.size(), 512u);
  // Row i must carry number i. That guarantee is what makes table[c.number] below the right row
  // and not merely some row.
  for (std::uint32_t i = 0; i < table.size(); ++i) ASSERT_EQ(table[i].number, i);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const PidEntry& row = table[c.number];
    EXPECT_EQ(row.length, c.length);
    // Exact comparison of doubles, which holds when the table and these cases write the same
    // decimal literal, such as 0.05.
    EXPECT_EQ(row.scale, c.scale);
    EXPECT_STREQ(row.type, c.type);
    EXPECT_STREQ(row.description, c.description);
    EXPECT_EQ(LookupPidText(c.number), c.description);
  }
  // Past the 512 rows the PID lookup yields an empty string. No not-found message is produced,
  // which lets the SPN lookup fall through to its own table.
  EXPECT_EQ(LookupPidText(512), "");
}

// For lookups that answer an unknown number with an empty string. string_view compares by content.
struct DirectCase {
  unsigned number;
  std::string_view text;
};

// MIDs 0 to 127 give range texts with a fixed prefix, 128 to 255 give names, and 256 gives an
// empty string.
TEST(TablesLookup, MidNames) {
  const std::vector<DirectCase> cases = {
      {0, "J1708_MID:Range = Engine"},
      {8, "J1708_MID:Range = Brakes, Tractor"},
      {69, "J1708_MID:Range = J1922"},
      {127, "J1708_MID:Range = Unassigned - Available For Use"},
      {128, "Engine #1"},
      {130, "Transmission"},
      {136, "Brakes, Power Unit"},
      {140, "Instrument Cluster"},
      {172, "Off-board Diagnostics #1"},
      {234, "Instrument Cluster #2"},
      {251, "Reserved - TBA"},
      {255, "Reserved - TBA"},
      {256, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupMidName(c.number), c.text) << c.number;
}

// Keyed by MID and SID together. SIDs from 151 up are common: 175/151 answers even though 175/1 is
// empty. SID 256 is past the common range and gives an empty string even for MID 0.
TEST(TablesLookup, Sids) {
  struct SidCase {
    unsigned mid;
    unsigned sid;
    std::string_view text;
  };
  const SidCase cases[] = {
      {128, 0, "Reserved"},
      {128, 1, "Injector Cylinder #1"},
      {128, 150, "Engine (Compression) Brake Output #6"},
      {140, 1, "Left Fuel Level Sensor"},
      {234, 1, "Left Fuel Level Sensor"},  // second instrument cluster shares the table
      {136, 1, "Wheel Sensor ABS Axle 1 Left"},
      {139, 104, "Service Odometer"},
      {139, 105, "Reserved for future assignment by SAE Subcommittee"},
      {246, 1, ""},  // brake MIDs beyond 136-139 have no table here
      {218, 1, "Auxiliary input #1"},
      {248, 2, "Reserved for future assignment by SAE Subcommittee"},
      {248, 150, "Reserved for future assignment by SAE Subcommittee"},
      {175, 1, ""},  // listed with the engine in the data, but without a table here
      {129, 0, ""},
      {300, 1, ""},
      {128, 151, "Common SID - System Diagnostic Code #1"},
      {175, 151, "Common SID - System Diagnostic Code #1"},
      {0, 156, "Common SID Undefined"},
      {0, 202, "Common SID Undefined"},
      {0, 203, "Common SID - Door Switch"},
      {0, 253, "Common SID - Calibration Memory"},
      {0, 254, "Common SID - Controller #1"},
      {0, 255, "Common SID - Reserved"},
      {0, 256, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupSidText(c.mid, c.sid), c.text) << c.mid << "/" << c.sid;
}

// Counts the MIDs 0 to 255 whose SID 1 has text, and requires the count to equal the 31 listed
// MIDs. Every MID with a table must also name SID 0 "Reserved", and every listed MID must have
// text for SID 150, the last SID below the common range.
TEST(TablesLookup, EveryGroupedMidHasTexts) {
  const unsigned grouped[] = {128, 130, 136, 137, 138, 139, 140, 234, 142, 143, 146, 150, 151, 152, 153, 162,
                              191, 163, 166, 167, 168, 169, 177, 178, 190, 217, 218, 219, 222, 232, 248};
  std::size_t withTable = 0;
  for (unsigned mid = 0; mid < 256; ++mid) {
    const bool has = !LookupSidText(mid, 1).empty();
    withTable += has ? 1 : 0;
    if (has) {
      EXPECT_EQ(LookupSidText(mid, 0), "Reserved") << mid;
    }
  }
  EXPECT_EQ(withTable, std::size(grouped));
  for (unsigned mid : grouped) EXPECT_FALSE(LookupSidText(mid, 150).empty()) << mid;
}

// J1587 FMIs 16 to 255 all read "FMI Undefined". The compressor status maps 0 to 3 to texts, while
// 4 and a negative value share "Unknown Value".
TEST(TablesLookup, J1587FmisAndCompressorStatus) {
  const std::vector<DirectCase> fmis = {
      {0, "Data valid but above normal operational range"},
      {13, "Out of Calibration"},
      {14, "Special Instructions"},
      {15, "Reserved for assignment by the SAE Subcommittee"},
      {16, "FMI Undefined"},
      {255, "FMI Undefined"},
  };
  for (const auto& c : fmis) EXPECT_EQ(LookupJ1587FmiText(c.number), c.text) << c.number;

  const std::pair<int, std::string_view> statuses[] = {
      {0, "Compressor Not Active"}, {1, "Compressor Active"}, {2, "Error Indicator"},
      {3, "Not Available"},         {4, "Unknown Value"},     {-1, "Unknown Value"},
  };
  for (const auto& [value, text] : statuses) EXPECT_EQ(CompressorStatusText(value), text) << value;
}

}  // namespace
}  // namespace diag
