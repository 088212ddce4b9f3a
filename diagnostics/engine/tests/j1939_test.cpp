/*
 * Exercises ProcessJ1939, which decodes one J1939 message (PGN, source and data) into the store
 * and the outputs. Value PGNs fill Live and Totals cells, metric in column 1 and English in column
 * 4; values outside their valid raw range show "N/A_h". DM1 (65226) and DM2 (65227) fill the fault
 * table and the lamp flags, and identification PGNs fill ECU records. Some PGNs also write lines
 * to the sinks or text to the captured console. The fixture's Process passes false for the echo
 * flag, and FaultOrder renders the fault table in order for comparison.
 */
#include "diag/j1939.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diag/grid_refresh.h"
#include "engine_test_support.h"

namespace diag {
namespace {

using testing::Bytes;
using testing::J1939Message;
using testing::Text;

class J1939Test : public ::testing::Test {
 protected:
  // The last argument tells ProcessJ1939 whether the message carries an echo byte;
  // EchoByteShiftsTheLayout passes true.
  void Process(const Bytes& message) { ProcessJ1939(*store_, out_, message, false); }
  void Process(std::uint32_t pgn, std::uint8_t source, const Bytes& data) {
    Process(J1939Message(pgn, source, data));
  }
  // The faults as "kind source spn fmi" strings, in table order.
  std::vector<std::string> FaultOrder() const {
    std::vector<std::string> order;
    for (const J1939FaultRecord& r : store_->j1939Faults.view()) {
      order.push_back(std::to_string(static_cast<int>(r.kind)) + " " + std::to_string(r.source) + " " +
                      std::to_string(r.spn) + " " + std::to_string(r.fmi));
    }
    return order;
  }

  std::unique_ptr<DiagnosticStore> store_ = std::make_unique<DiagnosticStore>();
  testing::RecordingSinks sinks_;
  testing::ConsoleCapture console_;
  // Unlike the other fixtures, this one passes the captured console stream, so console output can
  // be checked in ConsoleLines.
  EngineOutputs out_{sinks_, sinks_, console_.stream()};
};

// One expected cell text, at a grid position given by row and column.
struct Cell {
  Grid grid;
  int row;
  int column;
  const char* text;
};

TEST_F(J1939Test, VehicleValuesIntoTheirCells) {
  constexpr Grid L = Grid::Live;
  constexpr Grid T = Grid::Totals;
  struct Case {
    std::uint32_t pgn;
    Bytes data;
    std::vector<Cell> cells;
  };
  // Each case gives the PGN, its data bytes and the cells it must fill. Multi-byte fields are
  // little-endian. Some traces: 61444 bytes 3 and 4 hold 0x3E80 = 16000, which shows as 2000.00.
  // 65262 byte 0 of 130 gives 130 - 40 = 90.00 C, which is 194.00 F. 65265 bytes 1 and 2 hold
  // 0x6400 = 25600 / 256 = 100.00, and 100 / 1.609344 = 62.14. Cases repeating a PGN overwrite the
  // same cells.
  const Case cases[] = {
      {61444, {0xFF, 0xFF, 0xFF, 0x80, 0x3E, 0xFF, 0xFF, 0xFF}, {{L, 1, 1, "2000.00"}, {L, 1, 4, "2000.00"}}},
      {61444, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {{L, 1, 1, "N/A_h"}, {L, 1, 4, "N/A_h"}}},
      {61445,
       {0, 0, 0, 0, 'D', '1', 'N', 0},
       {{L, 11, 1, "D1"}, {L, 11, 4, "D1"}, {L, 12, 1, "N"}, {L, 12, 4, "N"}}},
      {65101, {0, 0, 0x00, 0x14}, {{T, 12, 1, "     10.00"}, {T, 12, 4, "     23.52"}}},
      {65198, {100, 1, 2, 3, 4, 5, 1, 0xFF}, {{L, 9, 1, "    800.00"}, {L, 9, 4, "    116.03"}}},
      {65198, {251, 1, 2, 3, 4, 5, 1, 0xFF}, {{L, 9, 1, "N/A_h"}, {L, 9, 4, "N/A_h"}}},
      {65217,
       {0x40, 0x0D, 0x03, 0x00, 0xD0, 0x07, 0x00, 0x00},
       {{T, 5, 1, "   1000.00"}, {T, 5, 4, "    621.37"}, {T, 6, 1, "     10.00"}, {T, 6, 4, "      6.21"}}},
      {65244,
       {0xE8, 0x03, 0, 0, 0xD0, 0x07, 0, 0},
       {{T, 3, 1, " 100.00"}, {T, 3, 4, " 100.00"}, {T, 4, 1, " 500.00"}, {T, 4, 4, " 132.09"}}},
      {65248,
       {80, 0, 0, 0, 0x00, 0x35, 0x0C, 0x00},
       {{T, 7, 1, " 100000.00"}, {T, 7, 4, "  62137.12"}, {T, 8, 1, "     10.00"}, {T, 8, 4, "      6.21"}}},
      {65253, {0x20, 0x4E, 0, 0, 0, 0, 0, 0}, {{T, 2, 1, "1000.00"}, {T, 2, 4, "1000.00"}}},
      {65255, {0x40, 0x9C, 0, 0, 0, 0, 0, 0}, {{T, 1, 1, "2000.00"}, {T, 1, 4, "2000.00"}}},
      {65257,
       {100, 0, 0, 0, 0x10, 0x27, 0, 0},
       {{T, 9, 1, "   5000.00"},
        {T, 9, 4, "   1320.86"},
        {T, 10, 1, "     50.00"},
        {T, 10, 4, "     13.21"}}},
      {65262, {130, 0, 0, 0, 0, 0, 0, 0}, {{L, 3, 1, "     90.00"}, {L, 3, 4, "    194.00"}}},
      {65262, {0, 0, 0, 0, 0, 0, 0, 0}, {{L, 3, 1, "    -40.00"}, {L, 3, 4, "    -40.00"}}},
      {65262, {255, 0, 0, 0, 0, 0, 0, 0}, {{L, 3, 1, "N/A_h"}, {L, 3, 4, "N/A_h"}}},
      {65263, {0, 0, 0, 100, 0, 0, 0, 0}, {{L, 4, 1, "    400.00"}, {L, 4, 4, "     58.02"}}},
      {65265, {0, 0x00, 0x64, 0, 0, 0, 0, 0}, {{L, 2, 1, "    100.00"}, {L, 2, 4, "     62.14"}}},
      {65266,
       {0, 0, 0x00, 0x04, 0x00, 0x06, 0, 0},
       {{L, 10, 1, "      2.00"},
        {L, 10, 4, "      4.70"},
        {T, 11, 1, "      3.00"},
        {T, 11, 4, "      7.06"}}},
      {65271,
       {0, 0, 0x18, 0x01, 0x14, 0x01, 0xF0, 0x00},
       {{L, 14, 1, "  14.00"}, {L, 15, 1, "  13.80"}, {L, 13, 1, "  12.00"}, {L, 13, 4, "  12.00"}}},
      {65271,
       {0, 0, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0xFB},
       {{L, 14, 1, "N/A_h"}, {L, 14, 4, "N/A_h"}, {L, 15, 1, "N/A_h"}, {L, 13, 4, "N/A_h"}}},
      {65271, {0, 0, 0xFF, 0xFA, 0, 0, 0, 0}, {{L, 14, 1, "3212.75"}, {L, 14, 4, "3212.75"}}},
      {65272,
       {0, 0, 0, 50, 0x20, 0x25, 0, 0},
       {{L, 5, 1, "     24.00"}, {L, 5, 4, "     75.20"}, {L, 6, 1, "    800.00"}, {L, 6, 4, "    116.03"}}},
      {65276,
       {0, 200, 0, 0, 0, 0, 250, 0},
       {{L, 7, 1, "     80.00"}, {L, 7, 4, "     80.00"}, {L, 8, 1, "    100.00"}}},
  };
  // The cells are read right after each message, so a later case writing the same cell does not
  // hide an earlier result.
  for (const Case& c : cases) {
    Process(c.pgn, 0, c.data);
    for (const Cell& cell : c.cells) {
      EXPECT_EQ(sinks_.Cell(cell.grid, cell.row, cell.column), cell.text)
          << "PGN " << c.pgn << " row " << cell.row << " column " << cell.column;
    }
  }
}

// Every value of the catalogue is checked against the SAE ranges of its raw field: the largest
// valid raw value shows a number in both columns, the first not-valid one (error indicator or
// not available) "N/A_h" in both.
TEST_F(J1939Test, EveryValueTakesTheSaeNotValidRangeOfItsField) {
  constexpr Grid L = Grid::Live;
  constexpr Grid T = Grid::Totals;
  struct Case {
    std::uint32_t pgn;
    int offset;
    int size;
    Grid grid;
    int row;
    const char* atLimit;  // metric column, raw 0xFA / 0xFAFF / 0xFAFFFFFF
  };
  const Case cases[] = {
      {61444, 3, 2, L, 1, "8031.88"},        {65101, 2, 2, T, 12, "    125.50"},
      {65198, 0, 1, L, 9, "   2000.00"},     {65217, 0, 4, T, 5, "21055406.07"},
      {65217, 4, 4, T, 6, "21055406.07"},    {65244, 4, 4, T, 3, "210554060.75"},
      {65244, 0, 4, T, 4, "2105540607.50"},  {65248, 4, 4, T, 7, "526385151.88"},
      {65248, 0, 4, T, 8, "526385151.88"},   {65253, 0, 4, T, 2, "210554060.75"},
      {65255, 0, 4, T, 1, "210554060.75"},   {65257, 4, 4, T, 9, "2105540607.50"},
      {65257, 0, 4, T, 10, "2105540607.50"}, {65262, 0, 1, L, 3, "    210.00"},
      {65263, 3, 1, L, 4, "   1000.00"},     {65265, 1, 2, L, 2, "    251.00"},
      {65266, 2, 2, L, 10, "    125.50"},    {65266, 4, 2, T, 11, "    125.50"},
      {65271, 2, 2, L, 14, "3212.75"},       {65271, 4, 2, L, 15, "3212.75"},
      {65271, 6, 2, L, 13, "3212.75"},       {65272, 4, 2, L, 5, "   1734.97"},
      {65272, 3, 1, L, 6, "   4000.00"},     {65276, 1, 1, L, 7, "    100.00"},
      {65276, 6, 1, L, 8, "    100.00"},
  };
  // For each field, all its bytes are set to 0xFF and the top byte to 0xFA, the largest valid
  // value, or 0xFB, the first invalid one. Everything else is zero. Example: 61444 bytes 3 and 4
  // become 0xFAFF = 64255, and 64255 x 0.125 = 8031.875, shown as "8031.88". A one-byte field is
  // just 0xFA or 0xFB; for 65262, 250 - 40 = 210.00.
  for (const Case& c : cases) {
    for (const bool valid : {true, false}) {
      Bytes data(8, 0);
      for (int i = 0; i < c.size; ++i) data[static_cast<std::size_t>(c.offset + i)] = 0xFF;
      // Little-endian: the most significant byte is the last one.
      data[static_cast<std::size_t>(c.offset + c.size - 1)] = valid ? 0xFA : 0xFB;
      Process(c.pgn, 0, data);
      const std::string metric = sinks_.Cell(c.grid, c.row, 1);
      const std::string english = sinks_.Cell(c.grid, c.row, 4);
      if (valid) {
        EXPECT_EQ(metric, c.atLimit) << "PGN " << c.pgn << " row " << c.row;
        // The English value is only required to be a number, identified by its decimal point, not
        // a particular text.
        EXPECT_NE(english.find('.'), std::string::npos) << "PGN " << c.pgn << " row " << c.row;
      } else {
        EXPECT_EQ(metric, "N/A_h") << "PGN " << c.pgn << " row " << c.row;
        EXPECT_EQ(english, "N/A_h") << "PGN " << c.pgn << " row " << c.row;
      }
    }
  }
  // The lowest transmission temperature (raw 0, -273 degrees C) is a number in both columns.
  Process(65272, 0, {0, 0, 0, 0, 0, 0, 0, 0});
  // Raw 0 gives -273 C, and -273 x 1.8 + 32 = -459.40 F.
  EXPECT_EQ(sinks_.Cell(L, 5, 1), "   -273.00");
  EXPECT_EQ(sinks_.Cell(L, 5, 4), "   -459.40");
  // Transmission ranges of FF FF are not characters.
  Process(61445, 3, {0, 0, 0, 0, 0xFF, 0xFF, 0xFE, 0xFF});
  // Source 3 is used here. FF FF in bytes 4 and 5 makes both transmission-range cells "N/A_h"
  // instead of two characters.
  EXPECT_EQ(sinks_.Cell(L, 11, 1), "N/A_h");
  EXPECT_EQ(sinks_.Cell(L, 12, 4), "N/A_h");
}

// The engine sends vehicle speed and fuel level; a second ECU sends the same PGNs with those
// fields not available. The cells keep the engine's numbers while it sends them.
TEST_F(J1939Test, NotAvailableFromAnotherEcuNeverHidesTheEnginesValue) {
  const Bytes speed54 = {0, 0x00, 0x36, 0, 0, 0, 0, 0};
  const Bytes speedNotAvailable = {0, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  std::int64_t now = 1000;
  // Each call builds new outputs with its own time, so the value-hold logic sees the given second.
  const auto at = [&](std::int64_t seconds, std::uint8_t source, std::uint32_t pgn, const Bytes& data) {
    now = seconds;
    EngineOutputs out{sinks_, sinks_, nullptr, now};
    ProcessJ1939(*store_, out, J1939Message(pgn, source, data), false);
  };
  at(1000, 0, 65265, speed54);
  // For 30 seconds, ECU 49's not-available readings come just before the engine's numbers, in the
  // same second. They never reach the cells. 0x3600 / 256 = 54.00, and 65276 byte 1 of 50 shows as
  // 20.00.
  for (std::int64_t t = 1000; t < 1030; ++t) {
    at(t, 49, 65265, speedNotAvailable);
    at(t, 0, 65265, speed54);
    at(t, 49, 65276, {0, 0xFF, 0, 0, 0, 0, 0xFF, 0});
    at(t, 0, 65276, {0, 50, 0, 0, 0, 0, 0xFF, 0});
    EXPECT_EQ(sinks_.Cell(Grid::Live, 2, 1), "     54.00") << t;
    EXPECT_EQ(sinks_.Cell(Grid::Live, 7, 1), "     20.00") << t;
  }
  EXPECT_EQ(ValueSourceNote(SourceBus::J1939, *store_->j1939Values.Find(Grid::Live, 2)),
            "From ECU 0 (Engine #1); also sent by ECU 49 (Cab Controller - Primary)");
  // The engine's own "not available" is shown, and then another ECU's number may take over.
  at(1031, 0, 65265, speedNotAvailable);
  // The engine's own not-available replaces its number at once. ECU 49's number then takes the
  // cell in the same second.
  EXPECT_EQ(sinks_.Cell(Grid::Live, 2, 1), "N/A_h");
  at(1031, 49, 65265, speed54);
  EXPECT_EQ(sinks_.Cell(Grid::Live, 2, 1), "     54.00");
  // An engine that went silent lets the other ECU's "not available" show after the hold.
  at(1032, 0, 65276, {0, 50, 0, 0, 0, 0, 0xFF, 0});
  at(1032 + kValueHoldSeconds, 49, 65276, {0, 0xFF, 0, 0, 0, 0, 0xFF, 0});
  // At exactly kValueHoldSeconds after the engine's last 65276, the engine's 20.00 is still held.
  // One second later, ECU 49's not-available is shown.
  EXPECT_EQ(sinks_.Cell(Grid::Live, 7, 1), "     20.00");
  at(1033 + kValueHoldSeconds, 49, 65276, {0, 0xFF, 0, 0, 0, 0, 0xFF, 0});
  EXPECT_EQ(sinks_.Cell(Grid::Live, 7, 1), "N/A_h");
}

TEST_F(J1939Test, ValuesThatDoNotFitTheMessageAreLeftOut) {
  // Only four data bytes are given, so byte 4 is missing and the engine-speed cell stays empty.
  Process(61444, 0, {0xFF, 0xFF, 0xFF, 0x80});              // engine speed needs bytes 3 and 4
  Process(65217, 0, {0x40, 0x0D, 0x03, 0x00, 0xD0, 0x07});  // trip distance cut short
  Process(J1939Message(65262, 0, {}));
  EXPECT_EQ(sinks_.Cell(Grid::Live, 1, 1), "");
  // 65217 bytes 0 to 3 are present: 0x00030D40 = 200000, shown as 1000.00. The second four-byte
  // value needs bytes 4 to 7 and is not written.
  EXPECT_EQ(sinks_.Cell(Grid::Totals, 5, 1), "   1000.00");
  EXPECT_EQ(sinks_.Cell(Grid::Totals, 6, 1), "");
  EXPECT_EQ(sinks_.Cell(Grid::Live, 3, 1), "");

  // Shorter than the read layout's header: not even the sender is registered.
  Bytes shortMessage = J1939Message(65262, 7, {});
  // A message one byte shorter than the empty-data layout is dropped before its sender is
  // registered. The ECU count stays at 1, for source 0 only.
  shortMessage.pop_back();
  Process(shortMessage);
  EXPECT_EQ(store_->j1939Ecus.count, 1);
}

TEST_F(J1939Test, Dm1WithLampsStoresOneActiveFault) {
  // Lamp byte 0x44: MIL 1, amber warning 1. SPN 110, FMI 3, occurrence count 5.
  Process(65226, 0, {0x44, 0x00, 0x6E, 0x00, 0x03, 0x05});
  // One DTC after the two lamp bytes yields one active record. Its lamps and the store's lamp
  // flags come from the lamp byte 0x44.
  ASSERT_EQ(store_->j1939Faults.count, 1);
  const J1939FaultRecord& r = store_->j1939Faults.records[0];
  EXPECT_EQ(r.kind, FaultKind::Active);
  EXPECT_EQ(r.spn, 110u);
  EXPECT_EQ(r.fmi, 3u);
  EXPECT_EQ(r.occurrenceCount, 5u);
  EXPECT_EQ(r.lamps.mil, 1);
  EXPECT_EQ(r.lamps.amberWarning, 1);
  EXPECT_EQ(r.lamps.redStop, 0);
  EXPECT_EQ(r.sourceName, "Engine #1");
  EXPECT_EQ(r.spnText, "Engine Coolant Temperature");
  EXPECT_EQ(r.fmiText, "Voltage Above Normal, Or Shorted To High Source");
  EXPECT_EQ(store_->milLampFlag, 1);
  EXPECT_EQ(store_->warningLampFlag, 1);
  EXPECT_EQ(store_->stopLampFlag, 0);

  // The same code again with another count and a red stop lamp: only the count changes.
  Process(65226, 0, {0x10, 0x00, 0x6E, 0x00, 0x03, 0x07});
  // The same SPN, FMI and source match the existing record. Its count becomes 7, but its lamps
  // keep the old values. The new 0x10 lamp byte therefore does not set the stop-lamp flag.
  ASSERT_EQ(store_->j1939Faults.count, 1);
  EXPECT_EQ(store_->j1939Faults.records[0].occurrenceCount, 7u);
  EXPECT_EQ(store_->j1939Faults.records[0].lamps.redStop, 0);
  EXPECT_EQ(store_->stopLampFlag, 0);

  EXPECT_EQ(sinks_.Lines(), (std::vector<std::string>{
                                "Received J1939 Active Fault Code (DM1) - PGN 65226 From ECU (0)",
                                "Received J1939 Active Fault Code (DM1) - PGN 65226 From ECU (0)",
                            }));
}

TEST_F(J1939Test, ActiveFaultsFollowTheEcusDm1) {
  // Engine: SPN 110 FMI 3 with the red stop lamp, then SPN 100 FMI 1 beside it without lamps;
  // transmission: SPN 177 FMI 0 with the amber lamp.
  Process(65226, 0, {0x10, 0x00, 0x6E, 0x00, 0x03, 0x01});
  // A DM1 listing SPN 110 again along with SPN 100 keeps a single SPN 110 record and adds SPN 100.
  // The DM2 record for the same SPN is a separate, inactive record.
  Process(65226, 0, {0x00, 0x00, 0x6E, 0x00, 0x03, 0x01, 0x64, 0x00, 0x01, 0x01});
  Process(65226, 3, {0x04, 0x00, 0xB1, 0x00, 0x00, 0x01});
  Process(65227, 0, {0x00, 0x00, 0x6E, 0x00, 0x03, 0x02});
  // Active records sort first. Within source 0, SPN 100 precedes 110 because its low byte is
  // smaller.
  ASSERT_EQ(FaultOrder(), (std::vector<std::string>{"1 0 100 1", "1 0 110 3", "1 3 177 0", "2 0 110 3"}));
  RefreshJ1939Faults(*store_, sinks_, 10);
  EXPECT_EQ(store_->stopLampFlag, 1);

  // The engine's DM1 no longer lists SPN 110: it leaves the active list at once, with its lamp.
  Process(65226, 0, {0x00, 0x00, 0x64, 0x00, 0x01, 0x01});
  // A DM1 from a source replaces that source's active set. SPN 110 drops out, the stop-lamp flag
  // falls to 0, and source 0's inactive record is untouched.
  EXPECT_EQ(FaultOrder(), (std::vector<std::string>{"1 0 100 1", "1 3 177 0", "2 0 110 3"}));
  EXPECT_EQ(store_->stopLampFlag, 0);
  // The warning flag stays at 1 because source 3's active SPN 177 still carries lamp byte 0x04.
  EXPECT_EQ(store_->warningLampFlag, 1);
  // Rows the shorter table no longer fills are emptied.
  EXPECT_EQ(sinks_.Cell(Grid::J1939Faults, 4, 0), "");

  // "No active faults" from the transmission empties its part only.
  Process(65226, 3, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  // An all-zero DTC from source 3 clears only source 3's active records. The warning flag then
  // falls to 0.
  EXPECT_EQ(FaultOrder(), (std::vector<std::string>{"1 0 100 1", "2 0 110 3"}));
  EXPECT_EQ(store_->warningLampFlag, 0);
}

TEST_F(J1939Test, TroubleCodeFields) {
  struct Case {
    Bytes dtc;
    std::uint32_t spn;
    std::uint32_t fmi;
    std::uint32_t method;
    std::uint32_t count;
  };
  // The SPN is byte 0 | byte 1 << 8 | (byte 2 >> 5) << 16, and the FMI is byte 2 & 0x1F. Byte 3
  // gives the conversion method (bit 7) and the count (low 7 bits). Trace of the first case: 0xE4
  // >> 5 = 7, and 7 << 16 = 458752; adding 0xF000 = 61440 gives 520192. FMI is 0xE4 & 0x1F = 4,
  // and 0x85 gives method 1 and count 5.
  const Case cases[] = {
      {{0x00, 0xF0, 0xE4, 0x85}, 520192, 4, 1, 5},  // top SPN bits from byte 2, conversion method set
      {{0xFF, 0xFF, 0xFF, 0x7F}, 524287, 31, 0, 127},
      {{0x01, 0x00, 0x1F, 0x00}, 1, 31, 0, 0},
  };
  std::uint8_t source = 10;
  // Each case uses its own source so records never merge. The lookup keeps the last record from
  // that source.
  for (const Case& c : cases) {
    Bytes data = {0x00, 0x00};
    data.insert(data.end(), c.dtc.begin(), c.dtc.end());
    Process(65227, source, data);
    const J1939FaultRecord* found = nullptr;
    for (const J1939FaultRecord& r : store_->j1939Faults.view()) found = r.source == source ? &r : found;
    ASSERT_NE(found, nullptr) << c.spn;
    EXPECT_EQ(found->kind, FaultKind::Inactive);
    EXPECT_EQ(found->spn, c.spn);
    EXPECT_EQ(found->fmi, c.fmi);
    EXPECT_EQ(found->conversionMethod, c.method);
    EXPECT_EQ(found->occurrenceCount, c.count);
    ++source;
  }
}

TEST_F(J1939Test, SpnZeroOnlyReportsAndIncompleteCodesAreDropped) {
  Process(65226, 0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  Process(65227, 3, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  // Two lamp bytes and three bytes of a trouble code: the code does not fit.
  Process(65226, 0, {0x44, 0x00, 0x6E, 0x00, 0x03});
  // Only one lamp byte: nothing to decode.
  Process(65226, 0, {0x44});
  // An SPN of zero only adds its "no faults" line. A DTC cut to three bytes, or a message with a
  // single lamp byte, yields just the header line. No record is stored, so the 0x44 lamp byte
  // never sets the MIL flag.
  EXPECT_EQ(store_->j1939Faults.count, 0);
  EXPECT_EQ(store_->milLampFlag, 0);
  EXPECT_EQ(sinks_.Lines(), (std::vector<std::string>{
                                "Received J1939 Active Fault Code (DM1) - PGN 65226 From ECU (0)",
                                "Received J1939 Fault SPN of ZERO.  NO ACTIVE fault exist on ECU (0).",
                                "Received J1939 Inactive Fault Code (DM2) - PGN 65227 From ECU (3)",
                                "Received J1939 Fault SPN of ZERO.  NO INACTIVE faults exist on ECU (3).",
                                "Received J1939 Active Fault Code (DM1) - PGN 65226 From ECU (0)",
                                "Received J1939 Active Fault Code (DM1) - PGN 65226 From ECU (0)",
                            }));
}

TEST_F(J1939Test, FaultsSortByKindSourceAndSpnBytesLeastSignificantFirst) {
  const LampStatus lamps;
  struct Fault {
    FaultKind kind;
    std::uint8_t source;
    std::uint32_t spn;
    std::uint32_t fmi;
  };
  const Fault arrivals[] = {
      {FaultKind::Inactive, 0, 100, 1}, {FaultKind::Active, 3, 100, 1},   {FaultKind::Active, 0, 1, 2},
      {FaultKind::Active, 0, 256, 2},   {FaultKind::Active, 0, 257, 0},   {FaultKind::Active, 0, 512, 5},
      {FaultKind::Active, 0, 1, 1},     {FaultKind::Active, 0, 65536, 9},
  };
  // Arguments after lamps are SPN, FMI, conversion method and occurrence count;
  // FullTablesAreReportedOnceAndNeverOverrun shows the last one is the count. The FMI breaks the
  // tie between the two SPN 1 records.
  for (const Fault& f : arrivals) AddJ1939Fault(*store_, sinks_, f.kind, f.source, lamps, f.spn, f.fmi, 0, 1);
  // 256 (00 01), 512 (00 02) and 65536 (00 00 01) start with byte 00, so they precede 1 and 257.
  EXPECT_EQ(FaultOrder(), (std::vector<std::string>{"1 0 65536 9", "1 0 256 2", "1 0 512 5", "1 0 1 1",
                                                    "1 0 1 2", "1 0 257 0", "1 3 100 1", "2 0 100 1"}));
}

TEST_F(J1939Test, IdentificationAnswers) {
  // A carriage return inside the VIN is stored as '[', as the check below shows.
  Process(65260, 0, Text("1XKAD49X\r0EJ123456*"));
  Process(65259, 0, Text("KENMAKE*T800*SER123*UNIT9*"));
  Process(64965, 0, Text("PN-1*SN-2*Cab*Engine Control*"));
  Process(65242, 0, testing::Concat({{2}, Text("V1.2*BOOT3*")}));
  ASSERT_EQ(store_->j1939Ecus.count, 1);
  const J1939EcuRecord& ecu = store_->j1939Ecus.records[0];
  EXPECT_EQ(ecu.sourceName, "Engine #1");
  EXPECT_EQ(ecu.vin, "1XKAD49X[0EJ123456*");
  EXPECT_EQ(ecu.make, "KENMAKE");
  EXPECT_EQ(ecu.model, "T800");
  EXPECT_EQ(ecu.serialNumber, "SER123");
  EXPECT_EQ(ecu.unitNumber, "UNIT9");
  EXPECT_EQ(ecu.ecuPartNumber, "PN-1");
  EXPECT_EQ(ecu.ecuSerialNumber, "SN-2");
  EXPECT_EQ(ecu.ecuLocation, "Cab");
  EXPECT_EQ(ecu.ecuType, "Engine Control");
  // The software-identification answer starts with a count byte (2). The text after it is kept
  // whole, including its '*' separators.
  EXPECT_EQ(ecu.softwareId, "V1.2*BOOT3*");
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{
                "Received J1939 Vehicle Identification Number (VIN) - PGN 65260 From ECU (0).",
                "Received J1939 Component Information (CI) - PGN 65259 From ECU (0).",
                "Received J1939 ECU Information (ECU) - PGN 64965 From ECU (0)",
                "Received J1939 Software Identification - PGN 65242 From ECU (0)",
            }));

  // A later, shorter answer replaces the whole field; missing pieces become empty.
  Process(65259, 0, Text("AB*CD"));
  // The text is split at '*' again each time. Pieces the new answer lacks become empty instead of
  // keeping their earlier text.
  EXPECT_EQ(ecu.make, "AB");
  EXPECT_EQ(ecu.model, "CD");
  EXPECT_EQ(ecu.serialNumber, "");
  EXPECT_EQ(ecu.unitNumber, "");
}

TEST_F(J1939Test, LongTextsAreCutToTheirFields) {
  Process(65260, 0, Bytes(1000, 'V'));
  Process(65259, 0, testing::Concat({Bytes(600, 'M'), Text("*x")}));
  const J1939EcuRecord& ecu = store_->j1939Ecus.records[0];
  // Each text field keeps at most 249 characters. The 600 'M's are cut to 249, but the '*' after
  // them still separates "x" into the model field.
  EXPECT_EQ(ecu.vin.view(), std::string(249, 'V'));
  EXPECT_EQ(ecu.make.view(), std::string(249, 'M'));
  EXPECT_EQ(ecu.model, "x");
}

TEST_F(J1939Test, EcusSortedBySourceAndListedOnce) {
  for (std::uint8_t source : {49, 0, 3, 0, 249, 3}) Process(65262, source, {100, 0, 0, 0, 0, 0, 0, 0});
  // Source 0 is sent twice and source 3 twice, yet ListJ1939Sources returns 4, ordered 0, 3, 49,
  // 249.
  EXPECT_EQ(ListJ1939Sources(*store_), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(store_->j1939Sources.view().begin(), store_->j1939Sources.view().end()),
            (std::vector<std::uint8_t>{0, 3, 49, 249}));
}

TEST_F(J1939Test, FullTablesAreReportedOnceAndNeverOverrun) {
  // Sources 0 to 59 arrive in ascending order. Only the first kMaxEcus are kept, so the last
  // record is source 49.
  for (int source = 0; source < 60; ++source) Process(65262, static_cast<std::uint8_t>(source), {0});
  EXPECT_EQ(store_->j1939Ecus.count, kMaxEcus);
  EXPECT_EQ(store_->j1939Ecus.records[kMaxEcus - 1].sourceAddress, 49u);

  const LampStatus lamps;
  // 520 distinct SPNs go into a table that holds kMaxFaults (500 by the line text). Codes past the
  // limit are refused.
  for (std::uint32_t spn = 1; spn <= 520; ++spn) {
    AddJ1939Fault(*store_, sinks_, FaultKind::Active, 0, lamps, spn, 1, 0, 1);
  }
  EXPECT_EQ(store_->j1939Faults.count, kMaxFaults);
  // A known code still takes its new count when the table is full.
  AddJ1939Fault(*store_, sinks_, FaultKind::Active, 0, lamps, 1, 1, 0, 9);
  std::uint32_t countOfSpn1 = 0;
  for (const J1939FaultRecord& r : store_->j1939Faults.view())
    countOfSpn1 = r.spn == 1 ? r.occurrenceCount : countOfSpn1;
  EXPECT_EQ(countOfSpn1, 9u);
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{
                "J1939 ECU table full (50 ECUs): further J1939 ECUs are not listed.",
                "J1939 fault table full (500 faults): further J1939 fault codes are not listed.",
            }));

  // Emptying the fault table allows the line again.
  ClearJ1939FaultTable(*store_);
  // After the table is cleared, 500 adds refill it and the 501st triggers the full-table line
  // again, making three lines in all.
  for (std::uint32_t spn = 1; spn <= 501; ++spn) {
    AddJ1939Fault(*store_, sinks_, FaultKind::Active, 0, lamps, spn, 1, 0, 1);
  }
  EXPECT_EQ(sinks_.Lines().size(), 3u);
}

TEST_F(J1939Test, ConsoleLines) {
  // The ACK's control byte is 1, shown as NAK, and its group function is 2. Bytes 5 to 7 (0xCA
  // 0xFE 0x00) form the requested PGN 0x0000FECA = 65226. The request's data is printed in
  // lowercase hex as 0xfeec. The two J1939Message calls with a fourth argument of 249 are the
  // destination-specific forms.
  Process(59392, 3, {1, 2, 0xFF, 0xFF, 0xFF, 0xCA, 0xFE, 0x00});
  Process(J1939Message(59904, 0, {0xEC, 0xFE, 0x00}, 249));
  Process(J1939Message(61184, 17, {1, 2, 3}, 249));
  Process(65280 + 0x12, 33, {1});
  Process(65198, 0, {100, 90, 80, 70, 60, 50, 0x01, 0xFF});
  Process(65266, 0, {0x64, 0x00, 0x00, 0x04, 0x00, 0x06, 250, 125});
  const std::string kAirHeader = "J1939 AIR1 (PGN 65198) from [0] =";
  const std::string kLfeHeader = "J1939 LFE (PGN 65266) from [0] =";
  // AIR1 bytes are scaled by 8: 100 to 800.00, and so on down to 50 to 400.00. Byte 6 of 0x01
  // prints "Compressor Active". For LFE, 0x0064 x 0.05 = 5.00, 0x0400 / 512 = 2.00, 0x0600 / 512 =
  // 3.00, 250 x 0.4 = 100.00 and 125 x 0.4 = 50.00. Each header is padded with spaces to 73 or 60
  // characters.
  EXPECT_EQ(
      console_.Text(),
      "J1939/21 ACK (PGN 59392) from [3] =   \n"
      "J1939/21 ACK (PGN 59392) ControlByte      = [1][NAK] \n"
      "J1939/21 ACK (PGN 59392) GroupFunction    = [2] \n"
      "J1939/21 ACK (PGN 59392) PGNRequestedInfo = [0x0000FECA] \n"
      "J1939 REQUEST (PGN 59904) from [0] for PGN [0xfeec]  \n"
      "J1939 PROPRIETARY A (PGN 61184) Destination Specific from [17]  \n"
      "J1939 PROPRIETARY B (PGN 0xFF12) Globally Addressed from [33]  \n" +
          kAirHeader + std::string(73 - kAirHeader.size(), ' ') +
          "\n"
          "J1939 AIR1 (PGN 65198) PneumaticSupplyPressure                         = [    800.00]\n"
          "J1939 AIR1 (PGN 65198) ParkingandorTrailerAirPressure                  = [    720.00]\n"
          "J1939 AIR1 (PGN 65198) ServiceBrakeCircuit1AirPressure                 = [    640.00]\n"
          "J1939 AIR1 (PGN 65198) ServiceBrakeCircuit2AirPressure                 = [    560.00]\n"
          "J1939 AIR1 (PGN 65198) AuxiliaryEquipmentSupplyPressure                = [    480.00]\n"
          "J1939 AIR1 (PGN 65198) AirSuspensionSupplyPressure                     = [    400.00]\n"
          "J1939 AIR1 (PGN 65198) szAirCompressorStatus                           = [Compressor Active]\n" +
          kLfeHeader + std::string(60 - kLfeHeader.size(), ' ') +
          "\n"
          "J1939 LFE (PGN 65266) EngineFuelRate                     =  [      5.00]      \n"
          "J1939 LFE (PGN 65266) EngineInstantaneousFuelEconomy     =  [      2.00]      \n"
          "J1939 LFE (PGN 65266) EngineAverageFuelEconomy           =  [      3.00]      \n"
          "J1939 LFE (PGN 65266) EngineThrottlePosition             =  [    100.00]      \n"
          "J1939 LFE (PGN 65266) EngineThrottle2Position            =  [     50.00]      \n");
  // Of the six messages, only the ACK also writes a line to the sinks.
  EXPECT_EQ(sinks_.Lines(),
            (std::vector<std::string>{
                "J1939 ACK (PGN 59392) from ECU (3), CB=(1=NAK), GF=(2) PGN=(65226/0x0000FECA)"}));
}

TEST_F(J1939Test, AckControlTexts) {
  // Control bytes 0 to 2 have names. Byte 3, and any larger value such as 200, prints "Unknown
  // Control Byte".
  const std::pair<std::uint8_t, const char*> cases[] = {{0, "ACK"},
                                                        {1, "NAK"},
                                                        {2, "Access Denied"},
                                                        {3, "Unknown Control Byte"},
                                                        {200, "Unknown Control Byte"}};
  for (const auto& [control, text] : cases) {
    sinks_.ClearLines();
    // Requested-PGN bytes 0x00 0xEE 0x00 give 0x0000EE00 = 60928.
    Process(59392, 0, {control, 0, 0, 0, 0, 0x00, 0xEE, 0x00});
    ASSERT_EQ(sinks_.Lines().size(), 1u);
    EXPECT_EQ(sinks_.Lines()[0], "J1939 ACK (PGN 59392) from ECU (0), CB=(" + std::to_string(control) + "=" +
                                     text + "), GF=(0) PGN=(60928/0x0000EE00)");
  }
}

TEST_F(J1939Test, EchoByteShiftsTheLayout) {
  const Bytes plain = J1939Message(65262, 0, {130});
  Bytes echoed(plain.size() + 1);
  // The loop copies the plain message and inserts 0x01 before its byte 4, so every later byte
  // moves one place.
  for (std::size_t i = 0, j = 0; i < plain.size(); ++i, ++j) {
    if (i == 4) echoed[j++] = 0x01;  // echo byte
    echoed[j] = plain[i];
  }
  ProcessJ1939(*store_, out_, echoed, true);
  // With the echo flag true the extra byte is skipped, and raw 130 still decodes to 90.00.
  EXPECT_EQ(sinks_.Cell(Grid::Live, 3, 1), "     90.00");
}

}  // namespace
}  // namespace diag
