/*
 * Exercises SplitJ1587, which walks the parameters of one J1708 message from one MID in order.
 * Value parameters are written into Live or Totals cells. Fault-code groups (PID 194) and
 * identification texts go into the store's J1587 tables, and each stored code or identification
 * answer adds a line to the sinks. The fixture builds each message with J1708Message. Reset swaps
 * in an empty store and clears the recorded lines, so table cases start from nothing, but the grid
 * cells written earlier stay in the sinks.
 */
#include "diag/j1587.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"

namespace diag {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::J1708Message;
using testing::Text;

class J1587Test : public ::testing::Test {
 protected:
  void Process(std::uint8_t mid, const Bytes& parameters) {
    SplitJ1587(*store_, out_, J1708Message(mid, parameters));
  }
  // Needed between cases because fault and ECU records persist across Process calls and a repeated
  // code would merge with an earlier one. Cells are not cleared here.
  void Reset() {
    store_ = std::make_unique<DiagnosticStore>();
    sinks_.ClearLines();
  }

  std::unique_ptr<DiagnosticStore> store_ = std::make_unique<DiagnosticStore>();
  testing::RecordingSinks sinks_;
  EngineOutputs out_{sinks_, sinks_, nullptr};
};

// The first byte of each parameter is the PID. One-byte PIDs take one value byte, and two-byte
// PIDs such as 190 take the low byte first: 0x1770 = 6000 shows as 1500.00. PIDs from 235 up carry
// a count byte (4) before their value. Trace PID 110 raw 194: native 194.00, metric (194 - 32) x
// 5/9 = 90.00. Trace PID 177 raw 0xFFD8, which is -40 as signed: native -10.00, metric (-10 - 32)
// x 5/9 = -23.33.
TEST_F(J1587Test, ParameterValuesIntoTheirCells) {
  constexpr Grid L = Grid::Live;
  constexpr Grid T = Grid::Totals;
  struct Case {
    Bytes parameter;
    Grid grid;
    int row;
    const char* native;  // column 5
    const char* metric;  // column 2
  };
  const Case cases[] = {
      {{38, 150}, L, 8, "  75.00", "  75.00"},
      {{46, 100}, L, 9, " 100.00", " 689.48"},
      {{84, 100}, L, 2, "  50.00", "  80.47"},
      {{96, 160}, L, 7, "  80.00", "  80.00"},
      {{100, 80}, L, 4, "  40.00", " 275.79"},
      {{110, 194}, L, 3, " 194.00", "  90.00"},
      {{127, 50}, L, 6, " 100.00", " 689.48"},
      {{158, 0xFA, 0x00}, L, 13, "  12.50", "  12.50"},
      {{162, 'D', '1'}, L, 11, "D1", "D1"},
      {{163, '3', 0}, L, 12, "3", "3"},
      {{167, 0x18, 0x01}, L, 14, "  14.00", "  14.00"},
      {{168, 0x14, 0x01}, L, 15, "  13.80", "  13.80"},
      {{177, 0xD8, 0xFF}, L, 5, " -10.00", " -23.33"},
      {{182, 0x20, 0x03}, T, 10, " 100.00", " 378.54"},
      {{184, 0x00, 0x07}, L, 10, "   7.00", "   2.98"},
      {{185, 0x00, 0x06}, T, 11, "   6.00", "   2.55"},
      {{190, 0x70, 0x17}, L, 1, "1500.00", "1500.00"},
      {{235, 4, 0xD0, 0x07, 0, 0}, T, 3, " 100.00", " 100.00"},
      {{236, 4, 0x20, 0x03, 0, 0}, T, 4, " 100.00", " 378.54"},
      {{244, 4, 0xE8, 0x03, 0, 0}, T, 8, " 100.00", " 160.93"},
      {{245, 4, 0x40, 0x42, 0x0F, 0x00}, T, 7, "100000.00", "160934.40"},
      {{246, 4, 0x20, 0x4E, 0, 0}, T, 1, "1000.00", "1000.00"},
      {{247, 4, 0x40, 0x9C, 0, 0}, T, 2, "2000.00", "2000.00"},
      {{250, 4, 0x90, 0x01, 0, 0}, T, 9, "  50.00", " 189.27"},
  };
  // All cases share the fixture's sinks and store. This works because each PID writes its own
  // cell.
  for (const Case& c : cases) {
    Process(128, c.parameter);
    EXPECT_EQ(sinks_.Cell(c.grid, c.row, 5), c.native) << "PID " << int(c.parameter[0]);
    EXPECT_EQ(sinks_.Cell(c.grid, c.row, 2), c.metric) << "PID " << int(c.parameter[0]);
  }
}

// One message carries five parameters. The fault group in the middle (count 2) is consumed whole,
// and the walk goes on to PID 96 after it.
TEST_F(J1587Test, OneMessageManyParametersInOrder) {
  Process(128, {84, 100, 190, 0x70, 0x17, 194, 2, 110, 0x23, 96, 160});
  EXPECT_EQ(sinks_.Cell(Grid::Live, 2, 5), "  50.00");
  EXPECT_EQ(sinks_.Cell(Grid::Live, 1, 5), "1500.00");
  EXPECT_EQ(sinks_.Cell(Grid::Live, 7, 5), "  80.00");
  ASSERT_EQ(store_->j1587Faults.count, 1);
  EXPECT_EQ(store_->j1587Faults.records[0].number, 110);
}

TEST_F(J1587Test, WalkStopsAndSkipsAsTheParameterClassesSay) {
  struct Case {
    const char* name;
    Bytes parameters;
    const char* speedCell;  // live row 2, column 5
  };
  // Byte 254 stops the walk, so the second speed is not applied. After an escape byte 255, the
  // next PID is page 2. It is skipped by the length its class gives: one byte, two bytes, or a
  // count plus that many bytes. It never fills a page-1 cell. With 255 255 84 100 84 90, the
  // page-2 PID 255 swallows the 84, 100 is then read as a one-byte PID, and the final 84 90 gives
  // 45.00.
  const Case cases[] = {
      {"escape ends the walk", {84, 100, 254, 84, 120}, "  50.00"},
      {"page-2 one-byte parameter is not a page-1 value", {255, 84, 120}, ""},
      {"page-2 parameter skipped, page-1 value after it", {255, 84, 120, 84, 100}, "  50.00"},
      {"page-2 two-byte parameter", {255, 190, 1, 2, 84, 100}, "  50.00"},
      {"page-2 counted parameter", {255, 194, 2, 1, 2, 84, 100}, "  50.00"},
      {"page-2 escape byte skips one byte", {255, 255, 84, 100, 84, 90}, "  45.00"},
      {"counted parameter cut by the count", {235, 2, 0xD0, 0x07, 84, 100}, "  50.00"},
      {"two-byte parameter missing a byte", {84, 100, 190, 0x70}, "  50.00"},
  };
  // Each case gets its own sinks and store rather than the fixture's, so an empty expected cell
  // really means nothing was written. MID 128 is registered as one ECU even when no value lands.
  for (const Case& c : cases) {
    testing::RecordingSinks sinks;
    EngineOutputs out{sinks, sinks, nullptr};
    auto store = std::make_unique<DiagnosticStore>();
    SplitJ1587(*store, out, J1708Message(128, c.parameters));
    EXPECT_EQ(sinks.Cell(Grid::Live, 2, 5), c.speedCell) << c.name;
    EXPECT_EQ(sinks.Cell(Grid::Live, 1, 5), "") << c.name;
    EXPECT_EQ(sinks.Cell(Grid::Totals, 3, 5), "") << c.name;
    EXPECT_EQ(store->j1587Ecus.count, 1) << c.name;
  }
}

// Each case runs on a fresh store and checks exactly one record and one line. The line always
// names PID 194, whatever code it carries. The second byte sets the fields as follows. 0x80 means
// an occurrence byte follows (0xA3 with 7). 0x40 makes the code inactive (0x63). 0x10 makes it a
// SID, looked up in the MID's own table (1) or the common table (253). The low four bits are the
// FMI (0x3C gives 12). The expansion case stores number 0 as 256.
TEST_F(J1587Test, FaultCodes) {
  struct Case {
    const char* name;
    Bytes parameter;
    FaultKind kind;
    std::uint16_t number;
    std::uint8_t fmi;
    std::uint8_t count;
    CodeType codeType;
    IdentifierType identifierType;
    const char* text;
    const char* line;
  };
  const char* kActive = "Received J1587 Active Fault Code - PID 194 From ECU (128)";
  const char* kInactive = "Received J1587 Inactive Fault Code - PID 194 From ECU (128)";
  const Case cases[] = {
      {"standard PID, no count",
       {194, 2, 110, 0x23},
       FaultKind::Active,
       110,
       3,
       0,
       CodeType::Standard,
       IdentifierType::Pid,
       "Engine Coolant Temperature",
       kActive},
      {"with occurrence count",
       {194, 3, 110, 0xA3, 7},
       FaultKind::Active,
       110,
       3,
       7,
       CodeType::Standard,
       IdentifierType::Pid,
       "Engine Coolant Temperature",
       kActive},
      {"current-status bit set: inactive",
       {194, 2, 110, 0x63},
       FaultKind::Inactive,
       110,
       3,
       0,
       CodeType::Standard,
       IdentifierType::Pid,
       "Engine Coolant Temperature",
       kInactive},
      {"SID of the MID's own table",
       {194, 2, 1, 0x34},
       FaultKind::Active,
       1,
       4,
       0,
       CodeType::Standard,
       IdentifierType::Sid,
       "Injector Cylinder #1",
       kActive},
      {"common SID",
       {194, 2, 253, 0x3C},
       FaultKind::Active,
       253,
       12,
       0,
       CodeType::Standard,
       IdentifierType::Sid,
       "Common SID - Calibration Memory",
       kActive},
      {"expansion PID is a page-2 number",
       {194, 3, 0, 0xC5, 1},
       FaultKind::Inactive,
       256,
       5,
       1,
       CodeType::Expansion,
       IdentifierType::Pid,
       "Request Parameter",
       kInactive},
  };
  for (const Case& c : cases) {
    Reset();
    Process(128, c.parameter);
    ASSERT_EQ(store_->j1587Faults.count, 1) << c.name;
    const J1587FaultRecord& r = store_->j1587Faults.records[0];
    EXPECT_EQ(r.kind, c.kind) << c.name;
    EXPECT_EQ(r.mid, 128) << c.name;
    EXPECT_EQ(r.number, c.number) << c.name;
    EXPECT_EQ(r.fmi, c.fmi) << c.name;
    EXPECT_EQ(r.occurrenceCount, c.count) << c.name;
    EXPECT_EQ(r.codeType, c.codeType) << c.name;
    EXPECT_EQ(r.identifierType, c.identifierType) << c.name;
    EXPECT_EQ(r.codeText, c.text) << c.name;
    EXPECT_EQ(r.midName, "Engine #1") << c.name;
    EXPECT_EQ(sinks_.Lines(), std::vector<std::string>{c.line}) << c.name;
  }
}

// Fault records are matched by MID, number, identifier type and FMI. An inactive report from MID
// 128 removes only that MID's active copy of the same code.
TEST_F(J1587Test, ACodeReportedInactiveLeavesTheActiveList) {
  // Active PID 110 FMI 3 and active SID 1 FMI 4 from MID 128, active PID 110 FMI 3 from MID 130.
  Process(128, {194, 4, 110, 0x23, 1, 0x34});
  Process(130, {194, 2, 110, 0x23});
  ASSERT_EQ(store_->j1587Faults.count, 3);
  // MID 128 now reports PID 110 FMI 3 inactive: its active record goes, the inactive one comes,
  // and the other MID's code stays.
  Process(128, {194, 4, 110, 0x63, 1, 0x34});
  // view() lists the records in table order, and kind 1 (Active) sorts before kind 2.
  std::vector<std::string> left;
  for (const J1587FaultRecord& r : store_->j1587Faults.view()) {
    left.push_back(std::to_string(static_cast<int>(r.kind)) + " " + std::to_string(r.mid) + " " +
                   std::to_string(r.number));
  }
  EXPECT_EQ(left, (std::vector<std::string>{"1 128 1", "1 130 110", "2 128 110"}));
  // A SID with the same number as an active PID is another code and leaves the PID alone.
  Process(130, {194, 2, 110, 0x73});
  // 0x73 sets the SID bit, so this inactive SID 110 from MID 130 is added as a fourth record. MID
  // 130's active PID 110 is not removed.
  EXPECT_EQ(store_->j1587Faults.count, 4);
  // The grid row the shorter table no longer fills is emptied.
  EXPECT_EQ(sinks_.Cell(Grid::J1587Faults, 4, 0), "");
}

// The fourth EngineOutputs argument is the current time in seconds. MID 128 writes the cell first
// at second 100. MID 140 sending within the hold is recorded as another sender but does not change
// the cell.
TEST_F(J1587Test, ValueCellsFollowTheFirstMidWhileItSends) {
  EngineOutputs out{sinks_, sinks_, nullptr, 100};
  SplitJ1587(*store_, out, J1708Message(128, {84, 100}));
  SplitJ1587(*store_, out, J1708Message(140, {84, 90}));
  EXPECT_EQ(sinks_.Cell(Grid::Live, 2, 5), "  50.00");
  // Once MID 128 has been silent for more than kValueHoldSeconds, MID 140's value takes the cell.
  // The note then lists MID 140 as the source and MID 128 as also sending.
  out.nowSeconds = 100 + kValueHoldSeconds + 1;
  SplitJ1587(*store_, out, J1708Message(140, {84, 90}));
  EXPECT_EQ(sinks_.Cell(Grid::Live, 2, 5), "  45.00");
  EXPECT_EQ(ValueSourceNote(SourceBus::J1587, *store_->j1587Values.Find(Grid::Live, 2)),
            "From MID 140 (Instrument Cluster); also sent by MID 128 (Engine #1)");
}

TEST_F(J1587Test, FaultCodeGroupsBoundedByCountAndMessage) {
  struct Case {
    const char* name;
    Bytes parameter;
    int records;
  };
  // The count byte bounds the group, and so does the message end. With count 10 and only three
  // code bytes present, just the complete first code is stored. A code whose 0x80 bit promises an
  // occurrence byte that is missing is dropped. With count 2, only the first of the two codes in
  // the message is inside the group. The line count must equal the record count, one line per
  // stored code.
  const Case cases[] = {
      {"two codes, the second with a count", {194, 5, 110, 0x23, 100, 0xA4, 9}, 2},
      {"count runs past the message", {194, 10, 110, 0x23, 100}, 1},
      {"occurrence byte missing", {194, 3, 110, 0xA3}, 0},
      {"count byte missing", {194}, 0},
      {"count shorter than the codes", {194, 2, 110, 0x23, 100, 0x24}, 1},
  };
  for (const Case& c : cases) {
    Reset();
    Process(128, c.parameter);
    EXPECT_EQ(store_->j1587Faults.count, c.records) << c.name;
    EXPECT_EQ(sinks_.Lines().size(), static_cast<std::size_t>(c.records)) << c.name;
  }
}

// A repeated code updates the existing record, so the table stays at one and only the occurrence
// count changes, from 2 to 5.
TEST_F(J1587Test, RepeatedCodeTakesTheNewCountOnly) {
  Process(128, {194, 3, 110, 0xA3, 2});
  Process(128, {194, 3, 110, 0xA3, 5});
  ASSERT_EQ(store_->j1587Faults.count, 1);
  EXPECT_EQ(store_->j1587Faults.records[0].occurrenceCount, 5);
}

TEST_F(J1587Test, FaultsSortByTheirFirstFiveBytes) {
  struct Fault {
    FaultKind kind;
    std::uint8_t mid;
    CodeType type;
    std::uint16_t number;
    std::uint8_t fmi;
  };
  const Fault arrivals[] = {
      {FaultKind::Inactive, 128, CodeType::Standard, 110, 3},
      {FaultKind::Active, 136, CodeType::Standard, 1, 1},
      {FaultKind::Active, 128, CodeType::Standard, 2, 0},
      {FaultKind::Active, 128, CodeType::Expansion, 1, 0},
      {FaultKind::Active, 128, CodeType::Expansion, 0, 5},
      {FaultKind::Active, 128, CodeType::Standard, 1, 2},
  };
  // AddJ1587Fault is called directly, without a message. The expansion codes passed as 1 and 0
  // come back as numbers 257 and 256.
  for (const Fault& f : arrivals) {
    AddJ1587Fault(*store_, sinks_, f.mid, f.kind, f.type, f.number, f.fmi, 0, IdentifierType::Pid);
  }
  std::vector<std::string> order;
  for (const J1587FaultRecord& r : store_->j1587Faults.view()) {
    order.push_back(std::to_string(static_cast<int>(r.kind)) + " " + std::to_string(r.mid) + " " +
                    std::to_string(r.number) + " " + std::to_string(r.fmi));
  }
  // Numbers compare least significant byte first: 256 (00 01) < 1 (01 00) < 257 (01 01) < 2.
  EXPECT_EQ(order, (std::vector<std::string>{"1 128 256 5", "1 128 1 2", "1 128 257 0", "1 128 2 0",
                                             "1 136 1 1", "2 128 110 3"}));
}

// Each answer is a count byte followed by text. For PID 243 the count (12) also covers the 0x01
// byte before the text, which is split at '*' into make, model and serial number.
TEST_F(J1587Test, IdentificationAnswers) {
  Process(128, Concat({{237, 17}, Text("1FUJA6CK17LX12345")}));
  Process(128, Concat({{233, 4}, Text("T123")}));
  Process(128, Concat({{234, 5}, Text("V2.01")}));
  Process(128, Concat({{243, 12, 0x01}, Text("MK*MD*SN123")}));
  ASSERT_EQ(store_->j1587Ecus.count, 1);
  const J1587EcuRecord& ecu = store_->j1587Ecus.records[0];
  EXPECT_EQ(ecu.midName, "Engine #1");
  EXPECT_EQ(ecu.vin, "1FUJA6CK17LX12345");
  EXPECT_EQ(ecu.unitNumber, "T123");
  EXPECT_EQ(ecu.softwareId, "V2.01");
  EXPECT_EQ(ecu.make, "MK");
  EXPECT_EQ(ecu.model, "MD");
  EXPECT_EQ(ecu.serialNumber, "SN123");
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{
                "Received J1587 Vehicle Identification Number - PID 237 From ECU (128)",
                "Received J1587 Unit Number - PID 233 From ECU (128)",
                "Received J1587 Software Identification - PID 234 From ECU (128)",
                "Received J1587 Component Information (Make/Model/Serial Number) - PID 243 From ECU (128)",
            }));

  // Longer than the 50-character VIN field; a count past the message end copies what is there.
  Process(128, Concat({{237, 60}, Bytes(60, 'V')}));
  // The field holds 49 characters, so 60 bytes are cut to 49. Count 200 with only "U7" present
  // copies just those two bytes.
  EXPECT_EQ(ecu.vin.view(), std::string(49, 'V'));
  Process(128, Concat({{233, 200}, Text("U7")}));
  EXPECT_EQ(ecu.unitNumber, "U7");
  // A page-2 parameter numbered like an identification PID is not one.
  Process(128, Concat({{255, 233, 2}, Text("XX")}));
  EXPECT_EQ(ecu.unitNumber, "U7");
}

// MID 128 is sent twice but listed once. ListJ1587Sources returns the 3 distinct MIDs in ascending
// order, whatever order they arrived in.
TEST_F(J1587Test, EcusSortedByMidListedOnceAndTableFullOnce) {
  for (std::uint8_t mid : {140, 128, 136, 128}) Process(mid, {84, 0});
  EXPECT_EQ(ListJ1587Sources(*store_), 3u);
  EXPECT_EQ(std::vector<std::uint8_t>(store_->j1587Sources.view().begin(), store_->j1587Sources.view().end()),
            (std::vector<std::uint8_t>{128, 136, 140}));

  // MIDs 0 to 59 fill the table up to kMaxEcus, which holds 50 by the line text. The full-table
  // line is emitted only once, even though several later MIDs are refused.
  for (int mid = 0; mid < 60; ++mid) Process(static_cast<std::uint8_t>(mid), {84, 0});
  EXPECT_EQ(store_->j1587Ecus.count, kMaxEcus);
  EXPECT_EQ(sinks_.Lines(),
            std::vector<std::string>{"J1587 ECU table full (50 ECUs): further J1587 ECUs are not listed."});
}

// A message one byte short of an empty-parameter message is ignored. The complete empty message
// registers no ECU either, because it has no parameter.
TEST_F(J1587Test, ShortMessagesAreIgnored) {
  Bytes message = J1708Message(128, {});
  message.pop_back();
  SplitJ1587(*store_, out_, message);
  EXPECT_EQ(store_->j1587Ecus.count, 0);
  SplitJ1587(*store_, out_, J1708Message(128, {}));
  EXPECT_EQ(store_->j1587Ecus.count, 0);
}

}  // namespace
}  // namespace diag
