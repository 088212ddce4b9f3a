// The J1939, J1587 and Truck Data pages filled from the scripted truck of the virtual adapter,
// the number base, the lamp indicators and both clear commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "diagui/lamps.h"
#include "window_fixture.h"

namespace diagui::testing {
namespace {

using Lines = std::vector<std::string>;
using diag::Display;
using diag::Grid;

constexpr int kTruck = 150;
constexpr char kLastRequestLine[] = "Requesting J1587 PID 168 (Battery Potential     ) from all J1587 ECUs.";

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<Rgb> Colours(const J1939Page& page) {
  std::vector<Rgb> colours;
  for (const LampIndicator& lamp : page.Lamps()) colours.push_back(lamp.background);
  return colours;
}

// Rows 1.. of a grid up to the first empty one, each cut to its first `columns` cells.
std::set<Lines> Rows(ui::CellGridModel& grid, int columns) {
  std::set<Lines> rows;
  for (int r = 1; r < grid.Rows() && !grid.Cell(r, 0).empty(); ++r) {
    Lines row = GridRow(grid, r);
    row.resize(static_cast<std::size_t>(columns));
    rows.insert(row);
  }
  return rows;
}

// How many rows hold a record (rows 1.. up to the first empty one).
std::size_t RowCount(ui::CellGridModel& grid) {
  int r = 1;
  while (r < grid.Rows() && !grid.Cell(r, 0).empty()) ++r;
  return static_cast<std::size_t>(r - 1);
}

// The status lines appended since `from` that begin with `prefix` (the workers go on writing
// their own lines, answers to the clears among them).
Lines LinesSince(const Lines& status, std::size_t from, std::string_view prefix) {
  Lines out;
  for (std::size_t i = from; i < status.size(); ++i) {
    if (status[i].starts_with(prefix)) out.push_back(status[i]);
  }
  return out;
}

class TruckPages : public ::testing::Test {
 protected:
  TruckPages() : dir_({{kTruck, "truck=test-truck.scn;clock=manual"}}), w_(dir_) {}

  void Connect() {
    w_.page.ConnectClicked();
    ASSERT_TRUE(w_.session.IsConnected());
  }
  // The truck's time moves on; every message it produced has been traced and processed.
  void Run(unsigned ms) {
    dir_.AdvanceClock(kTruck, ms);
    ASSERT_TRUE(w_.WaitDrained(dir_));
  }
  // One request cycle of the workers and the truck's answers to it.
  void RequestCycle() {
    w_.clock.Advance(6);
    ASSERT_TRUE(w_.models.WaitUntil([&] {
      const Lines status = w_.Status();
      return std::find(status.begin(), status.end(), kLastRequestLine) != status.end();
    }));
    ASSERT_TRUE(w_.WaitDrained(dir_));
  }
  ui::CellGridModel& GridOf(Grid grid) { return w_.models.GridModel(grid); }
  // The indicators read the flags only when the J1939 lock is free at once, so a reading may lag
  // a worker by a refresh: wait for the colours.
  bool WaitLamps(const std::vector<Rgb>& colours) {
    return w_.models.WaitUntil([&] { return Colours(w_.window.J1939()) == colours; });
  }
  bool WaitCell(Grid grid, int row, int column, const std::string& text) {
    return w_.models.WaitUntil([&] { return GridOf(grid).Cell(row, column) == text; });
  }

  Rp1210Dir dir_;
  TestWindow w_;
};

TEST_F(TruckPages, FaultAndComponentGridsAndLampsFollowTheTruck) {
  const std::vector<Rgb> unlit = {kWhite, kWhite, kWhite};
  EXPECT_EQ(Colours(w_.window.J1939()), unlit);
  Connect();
  Run(1000);
  // The engine's DM1 lights the stop and the warning lamp; the MIL stays white.
  EXPECT_TRUE(WaitLamps({kRed, kAmber, kWhite}));
  const auto lamps = w_.window.J1939().Lamps();
  EXPECT_STREQ(lamps[0].text, "Stop Lamp");
  EXPECT_STREQ(lamps[1].text, "Warning Lamp");
  EXPECT_STREQ(lamps[2].text, "MIL Lamp");

  // The print thread writes a row cell by cell: wait for the whole of what is expected.
  RequestCycle();
  const std::set<Lines> j1939Faults = {{"A", "0", "Engine #1", "110", "0", "3"},
                                       {"A", "0", "Engine #1", "100", "1", "2"},
                                       {"I", "3", "Transmission #1", "177", "3", "1"}};
  EXPECT_TRUE(w_.models.WaitUntil([&] { return Rows(GridOf(Grid::J1939Faults), 6) == j1939Faults; }));
  EXPECT_EQ(Rows(GridOf(Grid::J1939Faults), 6), j1939Faults);
  const std::set<Lines> j1939Parts = {
      {"0", "Engine #1", "1TWTEST0000000001*", "Tarnwell", "TX15", "CMP0001", "U0001"},
      {"3", "Transmission #1", "", "Tarnwell", "TA12", "TRN0001", "U0001"}};
  EXPECT_TRUE(w_.models.WaitUntil([&] { return Rows(GridOf(Grid::J1939Components), 7) == j1939Parts; }));
  EXPECT_EQ(Rows(GridOf(Grid::J1939Components), 7), j1939Parts);

  // A/I, MID, code, FMI, count, STD/PP2, SID/PID of the engine's active PID 100 code.
  auto j1587Fault = [&] {
    const Lines row = GridRow(GridOf(Grid::J1587Faults), 1);
    return Lines{row[0], row[1], row[3], row[4], row[6], row[7], row[8]};
  };
  const Lines expectedFault = {"A", "128", "100", "1", "2", "STD", "PID"};
  EXPECT_TRUE(w_.models.WaitUntil([&] { return j1587Fault() == expectedFault; }));
  EXPECT_EQ(j1587Fault(), expectedFault);
  auto j1587Part = [&] {
    Lines row = GridRow(GridOf(Grid::J1587Components), 1);
    row.resize(5);
    row.erase(row.begin() + 1);  // the MID's name
    return row;
  };
  const Lines expectedPart = {"128", "1TWTEST0000000001", "Tarnwell", "TX15"};
  EXPECT_TRUE(w_.models.WaitUntil([&] { return j1587Part() == expectedPart; }));
  EXPECT_EQ(j1587Part(), expectedPart);
}

TEST_F(TruckPages, NumberBaseRewritesAddressesAndMids) {
  Connect();
  Run(1000);
  ASSERT_TRUE(WaitCell(Grid::J1939Components, 2, 0, "3"));
  ASSERT_TRUE(WaitCell(Grid::J1587Components, 1, 0, "128"));
  EXPECT_EQ(GridOf(Grid::J1939Components).Cell(1, 0), "0");

  w_.page.HexadecimalClicked();
  EXPECT_TRUE(w_.page.Hexadecimal().Checked());
  EXPECT_FALSE(w_.page.Decimal().Checked());
  EXPECT_TRUE(WaitCell(Grid::J1939Components, 1, 0, "0x0"));
  EXPECT_TRUE(WaitCell(Grid::J1939Components, 2, 0, "0x3"));
  EXPECT_TRUE(WaitCell(Grid::J1939Faults, 1, 1, "0x0"));
  EXPECT_TRUE(WaitCell(Grid::J1587Components, 1, 0, "0x80"));
  EXPECT_TRUE(WaitCell(Grid::J1587Faults, 1, 1, "0x80"));

  w_.page.DecimalClicked();
  EXPECT_TRUE(w_.page.Decimal().Checked());
  EXPECT_FALSE(w_.page.Hexadecimal().Checked());
  ASSERT_TRUE(WaitCell(Grid::J1939Components, 2, 0, "3"));
  ASSERT_TRUE(WaitCell(Grid::J1587Components, 1, 0, "128"));
}

TEST_F(TruckPages, ClearJ1939FaultsAsksEveryEcuAndEmptiesTheFaultGrid) {
  Connect();
  Run(1000);
  RequestCycle();
  ASSERT_TRUE(w_.models.WaitUntil([&] {
    return RowCount(GridOf(Grid::J1939Faults)) == 3 && GridOf(Grid::J1939Components).Cell(2, 6) == "U0001";
  }));
  const auto components = Rows(GridOf(Grid::J1939Components), 12);
  const std::size_t statusBefore = w_.Status().size();
  const std::size_t tracesBefore = w_.models.Lines(Display::J1939Messages).size();

  w_.window.J1939().ClearClicked();
  EXPECT_EQ(
      LinesSince(w_.Status(), statusBefore, "J1939 Fault Clear"),
      (Lines{"J1939 Fault Clear Request Sent for ECU (0).", "J1939 Fault Clear Request Sent for ECU (3)."}));
  const Lines traces = w_.models.Lines(Display::J1939Messages);
  EXPECT_EQ(std::count_if(traces.begin() + static_cast<std::ptrdiff_t>(tracesBefore), traces.end(),
                          [](const std::string& t) { return t.starts_with("Tx J1939"); }),
            3)
      << "one global request and one per ECU";
  EXPECT_EQ(RowCount(GridOf(Grid::J1939Faults)), 0u);
  EXPECT_EQ(GridOf(Grid::J1939Faults).Cell(0, 0), "A/I");
  EXPECT_TRUE(WaitLamps({kWhite, kWhite, kWhite}));
  EXPECT_EQ(Rows(GridOf(Grid::J1939Components), 12), components);

  // The engine's faults are still there: its next DM1 brings them and their lamps back.
  Run(1000);
  ASSERT_TRUE(w_.models.WaitUntil([&] { return RowCount(GridOf(Grid::J1939Faults)) == 2; }));
  EXPECT_TRUE(WaitLamps({kRed, kAmber, kWhite}));
}

TEST_F(TruckPages, ClearJ1587FaultsAsksEveryMid) {
  Connect();
  Run(1000);
  RequestCycle();
  ASSERT_TRUE(w_.models.WaitUntil([&] { return !GridOf(Grid::J1587Faults).Cell(1, 8).empty(); }));
  const std::size_t statusBefore = w_.Status().size();
  w_.window.J1587().ClearClicked();
  EXPECT_EQ(LinesSince(w_.Status(), statusBefore, "J1587 Fault Clear"),
            (Lines{"J1587 Fault Clear Request Sent for ECU (128)."}));
  EXPECT_EQ(GridOf(Grid::J1587Faults).Cell(1, 0), "");
  EXPECT_EQ(GridOf(Grid::J1587Faults).Cell(0, 5), "Code/FMI Description");
}

TEST_F(TruckPages, ClearsWithoutAConnectionOnlyEmptyTheFaultGrids) {
  Connect();
  Run(1000);
  ASSERT_TRUE(w_.models.WaitUntil([&] {
    return !GridOf(Grid::J1587Faults).Cell(1, 0).empty() && RowCount(GridOf(Grid::J1939Faults)) == 2;
  }));
  w_.page.ConnectClicked();  // Disconnect
  ASSERT_FALSE(w_.session.IsConnected());
  const auto j1939Parts = Rows(GridOf(Grid::J1939Components), 12);
  const auto j1587Parts = Rows(GridOf(Grid::J1587Components), 8);
  ASSERT_FALSE(j1587Parts.empty());
  const Lines status = w_.Status();

  w_.window.J1587().ClearClicked();
  w_.window.J1939().ClearClicked();
  EXPECT_EQ(w_.Status(), status);
  EXPECT_EQ(RowCount(GridOf(Grid::J1587Faults)), 0u);
  EXPECT_EQ(RowCount(GridOf(Grid::J1939Faults)), 0u);
  EXPECT_EQ(GridOf(Grid::J1587Faults).Cell(0, 0), "A/I");
  EXPECT_EQ(Rows(GridOf(Grid::J1939Components), 12), j1939Parts);
  EXPECT_EQ(Rows(GridOf(Grid::J1587Components), 8), j1587Parts);
  EXPECT_EQ(Colours(w_.window.J1939()), (std::vector<Rgb>{kWhite, kWhite, kWhite}));
}

TEST_F(TruckPages, VehicleValuesInBothUnitSystemsStayAfterDisconnect) {
  Connect();
  Run(1000);
  ui::CellGridModel& live = GridOf(Grid::Live);
  struct Expect {
    int row, column;
    const char* value;
  };
  // 1500 rpm and 90 degrees C from J1939; 1500 rpm and 194 degrees F from J1587, converted
  // exactly, so both columns of the same temperature agree.
  const Expect expected[] = {{1, 1, "1500.00"}, {1, 4, "1500.00"}, {1, 2, "1500.00"}, {1, 5, "1500.00"},
                             {3, 1, "90.00"},   {3, 4, "194.00"},  {3, 2, "90.00"},   {3, 5, "194.00"}};
  // The displays count a message when its trace is written; its cells follow once it is processed.
  for (const Expect& e : expected) {
    EXPECT_TRUE(w_.models.WaitUntil([&] { return Trim(live.Cell(e.row, e.column)) == e.value; }))
        << e.row << "," << e.column << ": " << live.Cell(e.row, e.column);
  }
  EXPECT_EQ(live.Cell(1, 0), "Engine Speed (61444/190)");
  EXPECT_EQ(live.Cell(3, 3), "degrees_C");
  EXPECT_EQ(live.Cell(3, 6), "degrees_F");

  w_.page.ConnectClicked();  // Disconnect
  for (const Expect& e : expected) EXPECT_EQ(Trim(live.Cell(e.row, e.column)), e.value);
}

}  // namespace
}  // namespace diagui::testing
