#pragma once
// Copies the store's tables into the fault and component grids: record k goes to row k+1;
// rows beyond the records keep whatever they held. Addresses and MIDs are written in the number
// base ("%d" for 10, "0x%0X" otherwise). The caller holds the bus's lock.
#include "diag/sinks.h"
#include "diag/store.h"

namespace diag {

void RefreshJ1939Components(const DiagnosticStore& store, GridSink& grids, int numberBase);
void RefreshJ1939Faults(const DiagnosticStore& store, GridSink& grids, int numberBase);
void RefreshJ1587Components(const DiagnosticStore& store, GridSink& grids, int numberBase);
void RefreshJ1587Faults(const DiagnosticStore& store, GridSink& grids, int numberBase);

// Empties grid rows first..last (1-based record rows): the rows a shorter table no longer fills,
// which a refresh leaves as they are.
void BlankRecordRows(GridSink& grids, Grid grid, int first, int last);

}  // namespace diag
