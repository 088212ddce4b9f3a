#pragma once
// The two window operations through which the diagnostics engine reports: a line display
// (AppendLine) and a cell grid (SetCell). The window, the console front end and the tests each
// supply their own implementation; every operation may be called from any thread.
#include <string_view>

namespace diag {

enum class Display {
  J1587Messages,  // traces of received and sent J1708 messages
  J1939Messages,  // traces of received and sent J1939 messages
  Status,         // connection, request, decode and clear lines
};

enum class Grid {
  J1939Faults,
  J1939Components,
  J1587Faults,
  J1587Components,
  Totals,  // vehicle totals
  Live,    // live vehicle data
};

class DisplaySink {
 public:
  virtual ~DisplaySink() = default;
  // Appends one message (it may hold "\n" and may or may not end with one).
  virtual void AppendLine(Display display, std::string_view text) = 0;
};

class GridSink {
 public:
  virtual ~GridSink() = default;
  virtual void SetCell(Grid grid, int row, int column, std::string_view text) = 0;
  // A note shown with a cell (as a tooltip in the window): which ECU a vehicle value came from.
  // Sinks that have nowhere to show it ignore it.
  virtual void SetCellNote(Grid grid, int row, int column, std::string_view note) {
    (void)grid;
    (void)row;
    (void)column;
    (void)note;
  }
  // Clears every cell of the grid and writes its header row (and fixed texts) again.
  virtual void ResetGrid(Grid grid) = 0;
};

}  // namespace diag
