#pragma once
// The one status line shown when a table of the store is full; further records are dropped
// without a line until the table is emptied again.
#include "diag/sinks.h"
#include "diag/store.h"

namespace diag::detail {

enum class TableName { J1939Faults, J1939Ecus, J1587Faults, J1587Ecus };

const char* TableFullText(TableName table);

template <typename Record, std::size_t N>
void ReportTableFull(DisplaySink& display, RecordTable<Record, N>& table, TableName name) {
  if (table.fullReported) return;
  table.fullReported = true;
  display.AppendLine(Display::Status, TableFullText(name));
}

}  // namespace diag::detail
