// The glue between the engine's sinks and the window's models: every grid built from the
// engine's layout, a reset that brings back exactly the fixed texts, displays with the 50,000
// character limit.
#include <gtest/gtest.h>

#include <string>

#include "diag/grid_layout.h"
#include "diagui/window_models.h"

namespace diagui {
namespace {

// Every cell holds exactly its fixed text, or nothing.
void ExpectOnlyFixedTexts(WindowModels& models, diag::Grid grid) {
  ui::CellGridModel& model = models.GridModel(grid);
  // Expected texts are stored row-major, one empty string per cell. With 7 columns, cell (1, 2) is
  // at index 9.
  std::vector<std::string> expected(static_cast<std::size_t>(model.Rows() * model.Columns()));
  for (const diag::FixedCell& cell : diag::FixedCells(grid)) {
    expected[static_cast<std::size_t>(cell.row * model.Columns() + cell.column)] = std::string(cell.text);
  }
  for (int r = 0; r < model.Rows(); ++r) {
    for (int c = 0; c < model.Columns(); ++c) {
      // Stops at the first mismatched cell, and the message names its grid, row and column.
      ASSERT_EQ(model.Cell(r, c), expected[static_cast<std::size_t>(r * model.Columns() + c)])
          << "grid " << static_cast<int>(grid) << " row " << r << " column " << c;
    }
  }
}

TEST(WindowModels, GridsAreBuiltFromTheEngineLayout) {
  WindowModels models;
  for (diag::Grid grid : diag::kAllGrids) {
    const diag::GridLayout& layout = diag::LayoutOf(grid);
    ui::CellGridModel& model = models.GridModel(grid);
    EXPECT_EQ(model.Rows(), layout.rows);
    // Asserted rather than expected, because the loop below indexes layout.columns by the model's
    // column count.
    ASSERT_EQ(model.Columns(), static_cast<int>(layout.columns.size()));
    for (int c = 0; c < model.Columns(); ++c) {
      EXPECT_EQ(model.ColumnWidth(c), layout.columns[static_cast<std::size_t>(c)].widthTwips);
      // Only "is right-aligned" is compared, because the model and the layout use separate
      // alignment enums.
      EXPECT_EQ(model.ColumnAlignment(c) == ui::CellAlignment::Right,
                layout.columns[static_cast<std::size_t>(c)].alignment == diag::CellAlignment::Right);
    }
    // A model that has never been written must already hold exactly the fixed texts.
    ExpectOnlyFixedTexts(models, grid);
  }
}

TEST(WindowModels, VehicleGridsShowTheirFixedTextsBeforeAnyValue) {
  WindowModels models;
  ui::CellGridModel& totals = models.GridModel(diag::Grid::Totals);
  EXPECT_EQ(totals.Rows(), 13);
  EXPECT_EQ(models.GridModel(diag::Grid::Live).Rows(), 16);
  const std::vector<std::string> header = {
      "Parameter (J1939 PGN/J1587 PID)", "J1939", "J1587", "Metric", "J1939", "J1587", "English"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(totals.Cell(0, c), header[static_cast<std::size_t>(c)]);
  for (int row = 1; row <= 12; ++row) {
    // Rows 5, 6 and 12 have no J1587 parameter, so both J1587 columns read N/A there. Every other
    // value cell starts empty.
    const bool noJ1587 = row == 5 || row == 6 || row == 12;
    EXPECT_EQ(totals.Cell(row, 2), noJ1587 ? "N/A" : "") << row;
    EXPECT_EQ(totals.Cell(row, 5), noJ1587 ? "N/A" : "") << row;
    EXPECT_EQ(totals.Cell(row, 1), "");
    EXPECT_EQ(totals.Cell(row, 4), "");
  }
  EXPECT_EQ(totals.Cell(5, 0), "High Resolution Vehicle Odometer (65217/NA)");
  EXPECT_EQ(models.GridModel(diag::Grid::Live).Cell(4, 3), "kPA");
  for (int c : {1, 2, 4, 5}) EXPECT_EQ(totals.ColumnAlignment(c), ui::CellAlignment::Right);
}

TEST(WindowModels, ResetGridClearsValuesAndRestoresFixedTexts) {
  WindowModels models;
  diag::GridSink& sink = models;
  for (diag::Grid grid : diag::kAllGrids) {
    // Overwriting a fixed header shows that a reset restores fixed texts rather than only clearing
    // values.
    sink.SetCell(grid, 0, 0, "overwritten header");
    sink.SetCell(grid, 1, 1, "value");
    sink.SetCell(grid, models.GridModel(grid).Rows() - 1, 0, "last row");
    // A row one past the end must be dropped. The check after the reset would catch any stray
    // text.
    sink.SetCell(grid, models.GridModel(grid).Rows(), 0, "past the end");  // ignored
    EXPECT_EQ(models.GridModel(grid).Cell(1, 1), "value");
    sink.ResetGrid(grid);
    ExpectOnlyFixedTexts(models, grid);
  }
}

TEST(WindowModels, DisplaysStartOverPast50000Characters) {
  WindowModels models;
  diag::DisplaySink& sink = models;
  for (diag::Display display :
       {diag::Display::J1587Messages, diag::Display::J1939Messages, diag::Display::Status}) {
    sink.AppendLine(display, "a\nb");
    // A line's embedded newline becomes CRLF, and every appended line ends with CRLF.
    EXPECT_EQ(models.Display(display).Text(), "a\r\nb\r\n");
    while (models.Display(display).Size() <= kDisplayLimit) sink.AppendLine(display, std::string(999, 'x'));
    sink.AppendLine(display, "next");
    // The next append starts the display over, leaving only the new line.
    EXPECT_EQ(models.Display(display).Text(), "next\r\n");
  }
}

}  // namespace
}  // namespace diagui
