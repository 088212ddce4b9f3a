#pragma once
// The constant layout of the six grids: headers, column widths (twips; 0 keeps the grid's
// default width), cell alignments, row counts, and the fixed texts of the vehicle data grids.
// The window and the console front end build their grids from this data.
#include <span>
#include <string_view>
#include <vector>

#include "diag/sinks.h"

namespace diag {

enum class CellAlignment {
  Left = 1,   // left-aligned, vertically centred
  Right = 7,  // right-aligned, vertically centred
};

struct GridColumn {
  const char* header;
  int widthTwips;  // 0: the grid's default width
  CellAlignment alignment;
};

struct GridLayout {
  Grid grid;
  const char* label;  // the caption shown above the grid
  int rows;           // including the header row 0
  std::span<const GridColumn> columns;
};

inline constexpr int kFaultGridRows = 1000;  // fault and component grids

const GridLayout& LayoutOf(Grid grid);

// One fixed text of a grid: the header row, and on the vehicle data grids the parameter labels,
// unit texts and the "N/A" cells of the values no J1587 PID carries.
struct FixedCell {
  int row;
  int column;
  std::string_view text;
};

// Every fixed cell of the grid, header row first.
std::vector<FixedCell> FixedCells(Grid grid);

inline constexpr Grid kAllGrids[] = {Grid::J1939Faults,     Grid::J1939Components, Grid::J1587Faults,
                                     Grid::J1587Components, Grid::Totals,          Grid::Live};

}  // namespace diag
