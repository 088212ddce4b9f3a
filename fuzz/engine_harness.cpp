/*
 * Checks a diagnostic store after a fuzzed run. Each fault and ECU table must stay within its
 * capacity and be strictly sorted by its key. Every grid is refreshed twice, through sinks that
 * abort on a text line of 4096 bytes or more or on a cell outside the grid's layout. The J1939 and
 * J1587 sides share the ordering check and differ only in their tables and keys.
 */
#include "engine_harness.h"

#include <array>
#include <cstdint>

#include "diag/grid_layout.h"
#include "diag/grid_refresh.h"
#include "diag/j1587.h"
#include "diag/j1939.h"
#include "fuzz_support.h"

namespace fuzz {
namespace {

// The order the engine keeps its fault tables in: kind, source, the number from its least
// significant byte, the FMI.
std::array<std::uint8_t, 8> Key(const diag::J1939FaultRecord& r) {
  // Arrays compare byte by byte, so the SPN orders by its low byte first: SPN 513 (0x201, bytes 01
  // 02) sorts before SPN 258 (0x102, bytes 02 01).
  return {static_cast<std::uint8_t>(r.kind),      r.source,
          static_cast<std::uint8_t>(r.spn),       static_cast<std::uint8_t>(r.spn >> 8),
          static_cast<std::uint8_t>(r.spn >> 16), static_cast<std::uint8_t>(r.spn >> 24),
          static_cast<std::uint8_t>(r.fmi),       static_cast<std::uint8_t>(r.fmi >> 8)};
}
std::array<std::uint8_t, 5> Key(const diag::J1587FaultRecord& r) {
  return {static_cast<std::uint8_t>(r.kind), r.mid, static_cast<std::uint8_t>(r.number),
          static_cast<std::uint8_t>(r.number >> 8), r.fmi};
}

template <typename Table, typename KeyOf>
void ExpectStrictOrder(const Table& table, KeyOf key) {
  FUZZ_EXPECT(table.count <= table.capacity());
  const auto records = table.view();
  // Strict less-than also rejects two neighbouring records with equal keys, so a duplicate fails.
  for (std::size_t i = 1; i < records.size(); ++i) FUZZ_EXPECT(key(records[i - 1]) < key(records[i]));
}

void Refresh(void (*refresh)(const diag::DiagnosticStore&, diag::GridSink&, int),
             const diag::DiagnosticStore& store, CheckingSinks& sinks) {
  // Both number bases are refreshed, and in each one every cell must land inside the layout.
  refresh(store, sinks, 10);
  refresh(store, sinks, 16);
}

}  // namespace

void CheckingSinks::AppendLine(diag::Display, std::string_view text) {
  FUZZ_EXPECT(text.size() < 4096);
}

void CheckingSinks::SetCell(diag::Grid grid, int row, int column, std::string_view) {
  const diag::GridLayout& layout = diag::LayoutOf(grid);
  FUZZ_EXPECT(row >= 1 && row < layout.rows);  // row 0 holds the headers
  FUZZ_EXPECT(column >= 0 && static_cast<std::size_t>(column) < layout.columns.size());
}

void CheckingSinks::ResetGrid(diag::Grid) {}

void CheckJ1939Side(diag::DiagnosticStore& store, CheckingSinks& sinks) {
  ExpectStrictOrder(store.j1939Faults, [](const diag::J1939FaultRecord& r) { return Key(r); });
  ExpectStrictOrder(store.j1939Ecus, [](const diag::J1939EcuRecord& r) { return r.sourceAddress; });
  // No J1939 fault may be stored with SPN 0.
  for (const diag::J1939FaultRecord& r : store.j1939Faults.view()) FUZZ_EXPECT(r.spn != 0);
  // Listing the sources must report exactly one per ECU record.
  FUZZ_EXPECT(diag::ListJ1939Sources(store) == store.j1939Ecus.count);
  Refresh(&diag::RefreshJ1939Faults, store, sinks);
  Refresh(&diag::RefreshJ1939Components, store, sinks);
}

void CheckJ1587Side(diag::DiagnosticStore& store, CheckingSinks& sinks) {
  ExpectStrictOrder(store.j1587Faults, [](const diag::J1587FaultRecord& r) { return Key(r); });
  ExpectStrictOrder(store.j1587Ecus, [](const diag::J1587EcuRecord& r) { return r.mid; });
  FUZZ_EXPECT(diag::ListJ1587Sources(store) == store.j1587Ecus.count);
  Refresh(&diag::RefreshJ1587Faults, store, sinks);
  Refresh(&diag::RefreshJ1587Components, store, sinks);
}

}  // namespace fuzz
