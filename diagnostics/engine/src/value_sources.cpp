/*
 * Tracks, for each totals or live grid row, which senders have reported the row's value and which
 * one holds the cell, so two senders of one value do not overwrite each other. Slot maps a grid
 * row into one flat array, totals rows first and live rows offset by kTotalsGridRows. Accept runs
 * for every report, and ValueSourceNote turns a slot into the cell's note text.
 */
#include "diag/value_sources.h"

#include "diag/tables.h"

namespace diag {

ValueSource* ValueSources::Slot(Grid grid, int row) {
  // Row 0 and rows beyond the grid's row count have no slot.
  if (grid == Grid::Totals && row > 0 && row < kTotalsGridRows) return &slots_[static_cast<std::size_t>(row)];
  if (grid == Grid::Live && row > 0 && row < kLiveGridRows)
    return &slots_[static_cast<std::size_t>(kTotalsGridRows + row)];
  return nullptr;
}

const ValueSource* ValueSources::Find(Grid grid, int row) const {
  return const_cast<ValueSources*>(this)->Slot(grid, row);
}

bool ValueSources::Accept(Grid grid, int row, std::uint8_t source, bool valid, std::int64_t now,
                          bool& changed) {
  changed = false;
  ValueSource* slot = Slot(grid, row);
  if (slot == nullptr) return true;
  if (!slot->senders.test(source)) {
    slot->senders.set(source);
    changed = true;
  }
  // The holder keeps the cell while its last valid report is no older than kValueHoldSeconds.
  // Another sender may take over at once after an invalid report from the holder, or when the
  // clock has gone back before validAt.
  const bool holderSending = slot->holder >= 0 && slot->holderValid &&
                             now - slot->validAt <= kValueHoldSeconds && now >= slot->validAt;
  if (slot->holder != source && holderSending) return false;
  if (slot->holder != source) {
    slot->holder = source;
    changed = true;
  }
  slot->holderValid = valid;
  if (valid) slot->validAt = now;
  return true;
}

void ValueSources::Clear() {
  slots_.fill(ValueSource{});
}

namespace {

std::string Named(SourceBus bus, int number) {
  const char* kind = bus == SourceBus::J1939 ? "ECU" : "MID";
  const std::string name = bus == SourceBus::J1939
                               ? LookupSourceName(static_cast<std::uint32_t>(number))
                               : std::string(LookupMidName(static_cast<unsigned>(number)));
  return std::string(kind) + " " + std::to_string(number) + " (" + name + ")";
}

}  // namespace

std::string ValueSourceNote(SourceBus bus, const ValueSource& source) {
  if (source.holder < 0) return {};
  std::string note = "From " + Named(bus, source.holder);
  std::string others;
  // Other senders follow the holder in ascending number order.
  for (int n = 0; n < 256; ++n) {
    if (n == source.holder || !source.senders.test(static_cast<std::size_t>(n))) continue;
    others += others.empty() ? "" : ", ";
    others += Named(bus, n);
  }
  if (!others.empty()) note += "; also sent by " + others;
  return note;
}

}  // namespace diag
