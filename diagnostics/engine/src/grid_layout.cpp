/*
 * Describes the six grids as fixed tables of column headers, widths and alignments, each with its
 * title and row count, and derives from them the cells that never change. Row 0 of every grid
 * holds the headers. On each parameter row of the two vehicle data grids, it also fixes the label
 * and both unit columns. It puts "N/A" in the J1587 columns of parameters that have no J1587
 * value.
 */
#include "diag/grid_layout.h"

#include "diag/units.h"

namespace diag {
namespace {

constexpr auto L = CellAlignment::Left;
constexpr auto R = CellAlignment::Right;

constexpr GridColumn kJ1939FaultColumns[] = {
    {"A/I", 600, L},
    {"ECU", 600, L},
    {"ECU Description", 3000, L},
    {"SPN", 600, L},
    {"FMI", 600, L},
    {"Count", 800, L},
    {"SPN/FMI Description", 6000, L},
    {"MIL", 600, L},
    {"RSL", 600, L},
    {"AWL", 600, L},
    {"PL", 600, L},
    {"fMIL", 600, L},
    {"fRSL", 600, L},
    {"fAWL", 600, L},
    {"fPL", 600, L},
    {"CM", 600, L},
};

constexpr GridColumn kJ1939ComponentColumns[] = {
    {"ECU", 600, L},           {"ECU Description", 2000, L}, {"VIN", 2000, L},
    {"Make", 2000, L},         {"Model", 2000, L},           {"Serial #", 2000, L},
    {"Unit #", 2000, L},       {"Software ID", 2000, L},     {"ECU Part #", 2000, L},
    {"ECU Serial #", 2000, L}, {"ECU Location", 2000, L},    {"ECU Type", 2000, L},
};

constexpr GridColumn kJ1587FaultColumns[] = {
    {"A/I", 600, L},   {"MID", 600, L},      {"MID Description", 2000, L},
    {"Code", 600, L},  {"FMI", 600, L},      {"Code/FMI Description", 7000, L},
    {"Count", 600, L}, {"STD/PP2", 1000, L}, {"SID/PID", 1000, L},
};

constexpr GridColumn kJ1587ComponentColumns[] = {
    {"MID", 600, L},    {"MID Description", 2000, L}, {"VIN", 2000, L},    {"Make", 2000, L},
    {"Model", 2000, L}, {"Serial #", 2000, L},        {"Unit #", 2000, L}, {"Software ID", 2000, L},
};

// Each value appears twice, first metric and then English, each time with a J1939 and a J1587
// column. The value columns are right-aligned, and each pair is followed by its unit column.
constexpr GridColumn kVehicleColumns[] = {
    {"Parameter (J1939 PGN/J1587 PID)", 4300, L},
    {"J1939", 1300, R},
    {"J1587", 1300, R},
    {"Metric", 1000, L},
    {"J1939", 1300, R},
    {"J1587", 1300, R},
    {"English", 0, L},
};

// LayoutOf searches this array in order, so each Grid must appear once.
const GridLayout kLayouts[] = {
    {Grid::J1939Faults, "J1939 Fault Codes", kFaultGridRows, kJ1939FaultColumns},
    {Grid::J1939Components, "J1939 Component Information", kFaultGridRows, kJ1939ComponentColumns},
    {Grid::J1587Faults, "J1587 Fault Codes", kFaultGridRows, kJ1587FaultColumns},
    {Grid::J1587Components, "J1587 Component Information", kFaultGridRows, kJ1587ComponentColumns},
    {Grid::Totals, "Total Vehicle Data", kTotalsGridRows, kVehicleColumns},
    {Grid::Live, "Dynamic Vehicle Data", kLiveGridRows, kVehicleColumns},
};

}  // namespace

const GridLayout& LayoutOf(Grid grid) {
  for (const GridLayout& layout : kLayouts) {
    if (layout.grid == grid) return layout;
  }
  // A grid missing from kLayouts gets the J1939 fault layout instead of an error.
  return kLayouts[0];
}

std::vector<FixedCell> FixedCells(Grid grid) {
  const GridLayout& layout = LayoutOf(grid);
  std::vector<FixedCell> cells;
  for (std::size_t c = 0; c < layout.columns.size(); ++c) {
    // Headers fill row 0, which is why record and parameter rows start at 1.
    cells.push_back({0, static_cast<int>(c), layout.columns[c].header});
  }
  if (grid != Grid::Totals && grid != Grid::Live) return cells;
  // The row numbers come from the parameter tables themselves, not from their position in the
  // list.
  for (const ParameterRow& row : grid == Grid::Totals ? TotalsRows() : LiveRows()) {
    cells.push_back({row.row, kColumnLabel, row.label});
    cells.push_back({row.row, kColumnMetricUnit, row.metricUnit});
    cells.push_back({row.row, kColumnEnglishUnit, row.englishUnit});
    // No J1587 value will ever be written to these rows, so both J1587 value columns are fixed to
    // "N/A" once.
    if (row.noJ1587) {
      cells.push_back({row.row, kColumnJ1587Metric, "N/A"});
      cells.push_back({row.row, kColumnJ1587English, "N/A"});
    }
  }
  return cells;
}

}  // namespace diag
