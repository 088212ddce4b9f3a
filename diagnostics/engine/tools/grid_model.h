#pragma once
// The console front end's grids: cell texts per grid, built from the engine's grid layout and
// written by the engine through GridSink from any thread.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "diag/sinks.h"

namespace kvdiag {

using GridRows = std::vector<std::vector<std::string>>;

class GridModel final : public diag::GridSink {
 public:
  // Every grid starts as the window's page initialisation leaves it: header row and fixed texts.
  GridModel();

  void SetCell(diag::Grid grid, int row, int column, std::string_view text) override;
  void ResetGrid(diag::Grid grid) override;

  std::string Cell(diag::Grid grid, int row, int column) const;
  // The header row and every row up to the last one holding any text (the vehicle data grids:
  // all their rows).
  GridRows Rows(diag::Grid grid) const;

 private:
  std::vector<std::vector<std::string>>& CellsOf(diag::Grid grid);
  const std::vector<std::vector<std::string>>& CellsOf(diag::Grid grid) const;

  mutable std::mutex mutex_;
  std::vector<std::vector<std::vector<std::string>>> grids_;  // grid, row, column
};

}  // namespace kvdiag
