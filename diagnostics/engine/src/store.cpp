/*
 * Empties the diagnostic store. ClearStore resets every table, the three lamp flags and both value
 * sets. ClearJ1939FaultTable zeroes the lamp flags along with the J1939 faults, while
 * ClearJ1587FaultTable empties only the J1587 faults.
 */
#include "diag/store.h"

namespace diag {

void ClearStore(DiagnosticStore& store) {
  store.j1939Faults.Clear();
  store.j1939Ecus.Clear();
  store.j1939Sources.Clear();
  store.j1587Faults.Clear();
  store.j1587Ecus.Clear();
  store.j1587Sources.Clear();
  store.stopLampFlag = 0;
  store.warningLampFlag = 0;
  store.milLampFlag = 0;
  store.j1939Values.Clear();
  store.j1587Values.Clear();
}

void ClearJ1939FaultTable(DiagnosticStore& store) {
  store.stopLampFlag = 0;
  store.j1939Faults.Clear();
  store.warningLampFlag = 0;
  store.milLampFlag = 0;
}

void ClearJ1587FaultTable(DiagnosticStore& store) {
  store.j1587Faults.Clear();
}

}  // namespace diag
