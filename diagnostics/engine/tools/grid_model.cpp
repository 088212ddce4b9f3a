/*
 * Holds every grid's cell texts as rows of strings under one mutex, so the engine can write from
 * any thread while the front end reads. Grids are found by their enum value, each is shaped by its
 * layout and fixed texts whenever it is reset, writes outside that shape are dropped, and reads
 * return copies.
 */
#include "grid_model.h"

#include "diag/grid_layout.h"

namespace kvdiag {
namespace {

std::size_t IndexOf(diag::Grid grid) {
  return static_cast<std::size_t>(grid);
}

}  // namespace

GridModel::GridModel() : grids_(std::size(diag::kAllGrids)) {
  // Every grid is reset once here, so each has its header and fixed texts before any write
  // arrives.
  for (diag::Grid grid : diag::kAllGrids) ResetGrid(grid);
}

std::vector<std::vector<std::string>>& GridModel::CellsOf(diag::Grid grid) {
  return grids_[IndexOf(grid)];
}
const std::vector<std::vector<std::string>>& GridModel::CellsOf(diag::Grid grid) const {
  return grids_[IndexOf(grid)];
}

void GridModel::SetCell(diag::Grid grid, int row, int column, std::string_view text) {
  std::lock_guard lock(mutex_);
  auto& cells = CellsOf(grid);
  // Writes outside the grid's rows or columns are ignored and never grow it.
  if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= cells.size()) return;
  auto& cellsOfRow = cells[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(column) >= cellsOfRow.size()) return;
  cellsOfRow[static_cast<std::size_t>(column)].assign(text);
}

void GridModel::ResetGrid(diag::Grid grid) {
  const diag::GridLayout& layout = diag::LayoutOf(grid);
  std::lock_guard lock(mutex_);
  auto& cells = CellsOf(grid);
  // The row and column counts come from the layout; every cell is emptied, then the fixed texts
  // are written back.
  cells.assign(static_cast<std::size_t>(layout.rows), std::vector<std::string>(layout.columns.size()));
  for (const diag::FixedCell& cell : diag::FixedCells(grid)) {
    cells[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)].assign(cell.text);
  }
}

std::string GridModel::Cell(diag::Grid grid, int row, int column) const {
  std::lock_guard lock(mutex_);
  const auto& cells = CellsOf(grid);
  // Reads outside the grid return an empty string.
  if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= cells.size()) return {};
  const auto& cellsOfRow = cells[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(column) < cellsOfRow.size() ? cellsOfRow[static_cast<std::size_t>(column)]
                                                              : std::string();
}

GridRows GridModel::Rows(diag::Grid grid) const {
  std::lock_guard lock(mutex_);
  const auto& cells = CellsOf(grid);
  // Starts at 1 so the header row is always returned; for the other grids used becomes one past
  // the last row holding any text, so text last found in row 3 returns rows 0 to 3.
  std::size_t used = 1;
  if (grid == diag::Grid::Totals || grid == diag::Grid::Live) {
    used = cells.size();
  } else {
    for (std::size_t row = 1; row < cells.size(); ++row) {
      for (const std::string& text : cells[row]) {
        if (!text.empty()) {
          used = row + 1;
          break;
        }
      }
    }
  }
  return GridRows(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace kvdiag
