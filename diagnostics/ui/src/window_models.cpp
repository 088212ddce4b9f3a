/*
 * Keeps one text display model per display and one cell grid model per grid, both held in arrays
 * indexed by enum value. The constructor sizes each grid and sets its column widths and alignments
 * from its layout, then writes its fixed cells. ResetGrid clears a grid and writes those fixed
 * cells again, so the header text survives a reset.
 */
#include "diagui/window_models.h"

#include "diag/grid_layout.h"

namespace diagui {
namespace {

// Enum values serve as array indexes, so displays_ and grids_ need a slot for each value used.
std::size_t IndexOf(diag::Display display) {
  return static_cast<std::size_t>(display);
}

std::size_t IndexOf(diag::Grid grid) {
  return static_cast<std::size_t>(grid);
}

// Any alignment other than Right becomes Left.
ui::CellAlignment ToModel(diag::CellAlignment alignment) {
  return alignment == diag::CellAlignment::Right ? ui::CellAlignment::Right : ui::CellAlignment::Left;
}

}  // namespace

WindowModels::WindowModels() {
  for (auto& display : displays_) display = std::make_unique<ui::TextDisplayModel>(kDisplayLimit);
  for (diag::Grid grid : diag::kAllGrids) {
    const diag::GridLayout& layout = diag::LayoutOf(grid);
    auto model = std::make_unique<ui::CellGridModel>(layout.rows, static_cast<int>(layout.columns.size()));
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
      model->SetColumnWidth(static_cast<int>(c), layout.columns[c].widthTwips);
      model->SetColumnAlignment(static_cast<int>(c), ToModel(layout.columns[c].alignment));
    }
    grids_[IndexOf(grid)] = std::move(model);
    // The model must already be stored, because ResetGrid looks it up by index.
    ResetGrid(grid);
  }
}

ui::TextDisplayModel& WindowModels::Display(diag::Display display) {
  return *displays_[IndexOf(display)];
}

ui::CellGridModel& WindowModels::GridModel(diag::Grid grid) {
  return *grids_[IndexOf(grid)];
}

void WindowModels::AppendLine(diag::Display display, std::string_view text) {
  Display(display).AppendLine(text);
}

void WindowModels::SetCell(diag::Grid grid, int row, int column, std::string_view text) {
  GridModel(grid).SetCell(row, column, text);
}

void WindowModels::SetCellNote(diag::Grid grid, int row, int column, std::string_view note) {
  GridModel(grid).SetCellNote(row, column, note);
}

void WindowModels::ResetGrid(diag::Grid grid) {
  ui::CellGridModel& model = GridModel(grid);
  model.ClearAll();
  for (const diag::FixedCell& cell : diag::FixedCells(grid)) model.SetCell(cell.row, cell.column, cell.text);
}

}  // namespace diagui
