#pragma once
// What the diagnostics window shows, as toolkit-free models shared by the engine's workers and
// the window: the three displays of the Connect page and the six grids of the other pages. The
// engine reports through DisplaySink and GridSink; the Qt views refresh from the same models on
// their timer, so a worker never touches a widget.
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "diag/sinks.h"
#include "ui/cell_grid.h"
#include "ui/text_display.h"

namespace diagui {

// A display that passes this many characters starts over with the next message.
inline constexpr std::size_t kDisplayLimit = 50000;

class WindowModels : public diag::DisplaySink, public diag::GridSink {
 public:
  // Every grid is built with its layout: widths, alignments, header row and fixed texts.
  WindowModels();

  ui::TextDisplayModel& Display(diag::Display display);
  ui::CellGridModel& GridModel(diag::Grid grid);

  void AppendLine(diag::Display display, std::string_view text) override;
  void SetCell(diag::Grid grid, int row, int column, std::string_view text) override;
  void SetCellNote(diag::Grid grid, int row, int column, std::string_view note) override;
  void ResetGrid(diag::Grid grid) override;

 private:
  std::array<std::unique_ptr<ui::TextDisplayModel>, 3> displays_;
  std::array<std::unique_ptr<ui::CellGridModel>, 6> grids_;
};

}  // namespace diagui
