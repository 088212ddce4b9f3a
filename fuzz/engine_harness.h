#pragma once
// What the J1939 and J1587 targets share: sinks that refuse a cell outside its grid, and the
// checks of a store after a run of messages (tables within capacity, in their sort order, and
// their grids refreshed in both number bases).
#include <string_view>

#include "diag/sinks.h"
#include "diag/store.h"

namespace fuzz {

class CheckingSinks : public diag::DisplaySink, public diag::GridSink {
 public:
  void AppendLine(diag::Display display, std::string_view text) override;
  void SetCell(diag::Grid grid, int row, int column, std::string_view text) override;
  void ResetGrid(diag::Grid grid) override;
};

void CheckJ1939Side(diag::DiagnosticStore& store, CheckingSinks& sinks);
void CheckJ1587Side(diag::DiagnosticStore& store, CheckingSinks& sinks);

}  // namespace fuzz
