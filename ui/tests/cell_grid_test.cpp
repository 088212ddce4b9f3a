/*
 * Checks that the grid ignores writes outside it, reports each changed row once in ascending
 * order, and that ClearAll empties the cells while column settings stay.
 */
#include <gtest/gtest.h>

#include "ui/cell_grid.h"

namespace {

TEST(CellGrid, WritesInsideOnlyAndReportsChangedRows) {
  ui::CellGridModel grid(3, 2);
  grid.SetCell(0, 0, "A/I");
  grid.SetCell(2, 1, "x");
  // Row 3, row -1 and column 2 are all outside a 3-by-2 grid.
  grid.SetCell(3, 0, "outside");
  grid.SetCell(-1, 0, "outside");
  grid.SetCell(0, 2, "outside");
  EXPECT_EQ(grid.Cell(0, 0), "A/I");
  EXPECT_EQ(grid.Cell(3, 0), "");

  auto changes = grid.TakeChanges();
  EXPECT_EQ(changes.rows, (std::vector<int>{0, 2}));
  EXPECT_EQ(changes.cells[1], (std::vector<std::string>{"", "x"}));
  // Taking the changes empties the list.
  EXPECT_TRUE(grid.TakeChanges().rows.empty());

  // Writing the same text again is no change.
  grid.SetCell(2, 1, "x");
  EXPECT_TRUE(grid.TakeChanges().rows.empty());
}

TEST(CellGrid, ClearAllAndUsedRows) {
  ui::CellGridModel grid(5, 2);
  grid.SetColumnWidth(1, 600);
  grid.SetColumnAlignment(1, ui::CellAlignment::Right);
  grid.SetCell(0, 0, "h");
  grid.SetCell(2, 1, "v");
  // Text in rows 0 and 2 makes three used rows.
  EXPECT_EQ(grid.UsedRows().size(), 3u);
  grid.TakeChanges();
  grid.ClearAll();
  EXPECT_EQ(grid.TakeChanges().rows, (std::vector<int>{0, 2}));
  EXPECT_TRUE(grid.UsedRows().empty());
  EXPECT_EQ(grid.ColumnWidth(1), 600);
  EXPECT_EQ(grid.ColumnAlignment(1), ui::CellAlignment::Right);
  // Column 9 is outside the grid, so the default Left comes back.
  EXPECT_EQ(grid.ColumnAlignment(9), ui::CellAlignment::Left);
}

}  // namespace
