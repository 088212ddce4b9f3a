/*
 * Checks the fixed shape of each grid and that the refresh functions copy the store's J1939 and
 * J1587 component and fault tables into grid rows. The layout test reads LayoutOf and FixedCells
 * directly. The refresh tests first feed messages through ProcessJ1939 or SplitJ1587 into a fresh
 * DiagnosticStore. They then call the Refresh functions with a number base of 10 or 16 and read
 * the cells back from the RecordingSinks. Grid row 1 holds the first table record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diag/grid_layout.h"
#include "diag/grid_refresh.h"
#include "diag/j1587.h"
#include "diag/j1939.h"
#include "engine_test_support.h"

namespace diag {
namespace {

using testing::Bytes;
using testing::Concat;
using testing::Text;

// Each case pins the row count, the column count and the first and last header text. The column
// count is checked with ASSERT_EQ because front() and back() are only meaningful on the expected
// size; a failure there ends the whole test, so later cases do not run.
TEST(GridLayout, ShapesHeadersAndFixedTexts) {
  struct Case {
    Grid grid;
    int rows;
    std::size_t columns;
    const char* firstHeader;
    const char* lastHeader;
  };
  const Case cases[] = {
      {Grid::J1939Faults, 1000, 16, "A/I", "CM"},
      {Grid::J1939Components, 1000, 12, "ECU", "ECU Type"},
      {Grid::J1587Faults, 1000, 9, "A/I", "SID/PID"},
      {Grid::J1587Components, 1000, 8, "MID", "Software ID"},
      {Grid::Totals, 13, 7, "Parameter (J1939 PGN/J1587 PID)", "English"},
      {Grid::Live, 16, 7, "Parameter (J1939 PGN/J1587 PID)", "English"},
  };
  for (const Case& c : cases) {
    const GridLayout& layout = LayoutOf(c.grid);
    EXPECT_EQ(layout.grid, c.grid);
    EXPECT_EQ(layout.rows, c.rows);
    ASSERT_EQ(layout.columns.size(), c.columns);
    EXPECT_STREQ(layout.columns.front().header, c.firstHeader);
    EXPECT_STREQ(layout.columns.back().header, c.lastHeader);
  }
  const GridLayout& live = LayoutOf(Grid::Live);
  EXPECT_EQ(live.columns[1].alignment, CellAlignment::Right);
  EXPECT_EQ(live.columns[3].alignment, CellAlignment::Left);
  EXPECT_EQ(live.columns[6].widthTwips, 0);
  EXPECT_EQ(LayoutOf(Grid::J1587Faults).columns[5].widthTwips, 7000);

  // Totals: header, 12 rows of label and units, and "N/A" twice on rows 5, 6 and 12.
  const std::vector<FixedCell> totals = FixedCells(Grid::Totals);
  // 7 header cells, plus 3 fixed texts on each of the 12 rows, plus 6 "N/A" cells: 7 + 36 + 6 =
  // 49.
  EXPECT_EQ(totals.size(), 7u + 12 * 3 + 3 * 2);
  int notAvailable = 0;
  for (const FixedCell& cell : totals) notAvailable += cell.text == "N/A" ? 1 : 0;
  EXPECT_EQ(notAvailable, 6);
  // Live has 7 headers plus 3 fixed texts on each of 15 rows, 52 in all, with no "N/A".
  // J1939Faults has only its 16 headers.
  EXPECT_EQ(FixedCells(Grid::Live).size(), 7u + 15 * 3);
  EXPECT_EQ(FixedCells(Grid::J1939Faults).size(), 16u);
}

// One RecordingSinks serves as both sinks of EngineOutputs, so every cell and line written by
// processing or refresh can be read back from it. The third argument is nullptr here, while
// J1939Test passes a console stream.
class GridRefreshTest : public ::testing::Test {
 protected:
  std::unique_ptr<DiagnosticStore> store_ = std::make_unique<DiagnosticStore>();
  testing::RecordingSinks sinks_;
  EngineOutputs out_{sinks_, sinks_, nullptr};
};

// Two senders are used, 249 for the DM1 and 0 for the identification PGNs. The component rows
// therefore come out sorted by source: 0 on row 1 and 249 on row 2. The DTC's last byte 0x85 gives
// the count 5 and sets the final column to "1".
TEST_F(GridRefreshTest, J1939RowsInTableOrderWithNumberBase) {
  ProcessJ1939(*store_, out_, testing::J1939Message(65226, 249, {0x44, 0x00, 0x6E, 0x00, 0x03, 0x85}));
  ProcessJ1939(*store_, out_, testing::J1939Message(65260, 0, Text("VIN0")));
  ProcessJ1939(*store_, out_, testing::J1939Message(65259, 0, Text("MK*MD*SN*UN*")));
  ProcessJ1939(*store_, out_, testing::J1939Message(64965, 0, Text("P*S*L*T*")));
  ProcessJ1939(*store_, out_, testing::J1939Message(65242, 0, Concat({{1}, Text("SW*")})));

  RefreshJ1939Components(*store_, sinks_, 10);
  RefreshJ1939Faults(*store_, sinks_, 10);
  EXPECT_EQ(sinks_.Row(Grid::J1939Components, 1, 12),
            (std::vector<std::string>{"0", "Engine #1", "VIN0", "MK", "MD", "SN", "UN", "SW*", "P", "S", "L",
                                      "T"}));
  EXPECT_EQ(sinks_.Cell(Grid::J1939Components, 2, 0), "249");
  EXPECT_EQ(
      sinks_.Row(Grid::J1939Faults, 1, 16),
      (std::vector<std::string>{"A", "249", "Off Board Diagnostic-Service Tool #1", "110", "3", "5",
                                "Engine Coolant Temperature/Voltage Above Normal, Or Shorted To High Source",
                                "1", "0", "1", "0", "0", "0", "0", "0", "1"}));

  // Refreshing again with base 16 rewrites the source addresses as hex, 0 as "0x0" and 249 as
  // "0xF9". The SPN column stays decimal.
  RefreshJ1939Components(*store_, sinks_, 16);
  RefreshJ1939Faults(*store_, sinks_, 16);
  EXPECT_EQ(sinks_.Cell(Grid::J1939Components, 1, 0), "0x0");
  EXPECT_EQ(sinks_.Cell(Grid::J1939Components, 2, 0), "0xF9");
  EXPECT_EQ(sinks_.Cell(Grid::J1939Faults, 1, 1), "0xF9");
  EXPECT_EQ(sinks_.Cell(Grid::J1939Faults, 1, 3), "110");
}

// Cell (3, 0) is set before any record exists. Only two fault records are made, so the refresh
// writes rows 1 and 2 and leaves row 3 holding "old". The fault refresh uses base 16, so MID 128
// shows as "0x80"; the component refresh uses base 10 and shows "128". SID 1 sorts ahead of PID
// 110 because number comparison starts with the low byte.
TEST_F(GridRefreshTest, J1587RowsAndRowsBeyondTheRecordsKeepTheirText) {
  sinks_.SetCell(Grid::J1587Faults, 3, 0, "old");
  SplitJ1587(*store_, out_, testing::J1708Message(128, {194, 5, 110, 0xA3, 4, 1, 0x14}));
  SplitJ1587(*store_, out_, testing::J1708Message(128, Concat({{237, 3}, Text("VIN")})));
  RefreshJ1587Components(*store_, sinks_, 10);
  RefreshJ1587Faults(*store_, sinks_, 16);
  EXPECT_EQ(sinks_.Row(Grid::J1587Components, 1, 8),
            (std::vector<std::string>{"128", "Engine #1", "VIN", "", "", "", "", ""}));
  EXPECT_EQ(sinks_.Row(Grid::J1587Faults, 1, 9),
            (std::vector<std::string>{"A", "0x80", "Engine #1", "1", "4",
                                      "Injector Cylinder #1/Voltage below normal or shorted low", "0", "PP2",
                                      "SID"}));
  EXPECT_EQ(sinks_.Row(Grid::J1587Faults, 2, 9),
            (std::vector<std::string>{"A", "0x80", "Engine #1", "110", "3",
                                      "Engine Coolant Temperature/Voltage above normal or shorted high", "4",
                                      "STD", "PID"}));
  EXPECT_EQ(sinks_.Cell(Grid::J1587Faults, 3, 0), "old");
}

}  // namespace
}  // namespace diag
