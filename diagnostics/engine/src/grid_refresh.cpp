/*
 * Copies the store's fault and component tables into their four grids, one record per row in table
 * order, starting at row 1 under the headers. Numbers and joined descriptions are formatted into
 * small stack structs that convert to string_view for SetCell. Source addresses and MIDs follow
 * numberBase: 10 gives decimal, any other value gives hex. Rows below the last record are not
 * written here; BlankRecordRows clears the rows that a shrinking table leaves behind.
 */
#include "diag/grid_refresh.h"

#include "diag/grid_layout.h"

#include <cstdio>
#include <string_view>

namespace diag {
namespace {

// Small numbers as the grids show them, formatted on the stack.
struct Number {
  char text[24];
  int length;
  // A negative snprintf result gives an empty view instead of a huge length.
  operator std::string_view() const { return {text, length > 0 ? static_cast<std::size_t>(length) : 0}; }
};

Number Decimal(long long value) {
  Number n{};
  n.length = std::snprintf(n.text, sizeof n.text, "%lld", value);
  return n;
}

// Any base other than 10 gives hex with a 0x prefix and uppercase digits. The zero flag has no
// width, so nothing is padded: 249 becomes "0xF9" and 0 becomes "0x0".
Number Address(unsigned value, int numberBase) {
  Number n{};
  if (numberBase == 10) {
    n.length = std::snprintf(n.text, sizeof n.text, "%d", static_cast<int>(value));
  } else {
    n.length = std::snprintf(n.text, sizeof n.text, "0x%0X", value);
  }
  return n;
}

// Every kind other than Active is shown as I.
const char* KindText(FaultKind kind) {
  return kind == FaultKind::Active ? "A" : "I";
}

// "SPN text/FMI text" into a buffer large enough for two 200-character fields.
struct Description {
  // Room for two name fields, the slash and the terminating null.
  char text[2 * kNameFieldSize + 2];
  int length;
  operator std::string_view() const { return {text, length > 0 ? static_cast<std::size_t>(length) : 0}; }
};

// The %.*s precision bounds each part by its view's length, so the views need no terminating null.
Description Join(std::string_view a, std::string_view b) {
  Description d{};
  d.length = std::snprintf(d.text, sizeof d.text, "%.*s/%.*s", static_cast<int>(a.size()), a.data(),
                           static_cast<int>(b.size()), b.data());
  return d;
}

}  // namespace

// Row 1 is the first record row, because row 0 holds the headers.
void RefreshJ1939Components(const DiagnosticStore& store, GridSink& grids, int numberBase) {
  int row = 1;
  for (const J1939EcuRecord& r : store.j1939Ecus.view()) {
    constexpr Grid g = Grid::J1939Components;
    grids.SetCell(g, row, 0, Address(r.sourceAddress, numberBase));
    grids.SetCell(g, row, 1, r.sourceName.view());
    grids.SetCell(g, row, 2, r.vin.view());
    grids.SetCell(g, row, 3, r.make.view());
    grids.SetCell(g, row, 4, r.model.view());
    grids.SetCell(g, row, 5, r.serialNumber.view());
    grids.SetCell(g, row, 6, r.unitNumber.view());
    grids.SetCell(g, row, 7, r.softwareId.view());
    grids.SetCell(g, row, 8, r.ecuPartNumber.view());
    grids.SetCell(g, row, 9, r.ecuSerialNumber.view());
    grids.SetCell(g, row, 10, r.ecuLocation.view());
    grids.SetCell(g, row, 11, r.ecuType.view());
    ++row;
  }
}

void RefreshJ1939Faults(const DiagnosticStore& store, GridSink& grids, int numberBase) {
  int row = 1;
  for (const J1939FaultRecord& r : store.j1939Faults.view()) {
    constexpr Grid g = Grid::J1939Faults;
    grids.SetCell(g, row, 0, KindText(r.kind));
    grids.SetCell(g, row, 1, Address(r.source, numberBase));
    grids.SetCell(g, row, 2, r.sourceName.view());
    grids.SetCell(g, row, 3, Decimal(static_cast<int>(r.spn)));
    grids.SetCell(g, row, 4, Decimal(static_cast<int>(r.fmi)));
    grids.SetCell(g, row, 5, Decimal(static_cast<int>(r.occurrenceCount)));
    grids.SetCell(g, row, 6, Join(r.spnText.view(), r.fmiText.view()));
    grids.SetCell(g, row, 7, Decimal(r.lamps.mil));
    grids.SetCell(g, row, 8, Decimal(r.lamps.redStop));
    grids.SetCell(g, row, 9, Decimal(r.lamps.amberWarning));
    grids.SetCell(g, row, 10, Decimal(r.lamps.protect));
    grids.SetCell(g, row, 11, Decimal(r.lamps.flashMil));
    grids.SetCell(g, row, 12, Decimal(r.lamps.flashRedStop));
    grids.SetCell(g, row, 13, Decimal(r.lamps.flashAmberWarning));
    grids.SetCell(g, row, 14, Decimal(r.lamps.flashProtect));
    grids.SetCell(g, row, 15, Decimal(static_cast<int>(r.conversionMethod)));
    ++row;
  }
}

void RefreshJ1587Components(const DiagnosticStore& store, GridSink& grids, int numberBase) {
  int row = 1;
  for (const J1587EcuRecord& r : store.j1587Ecus.view()) {
    constexpr Grid g = Grid::J1587Components;
    grids.SetCell(g, row, 0, Address(r.mid, numberBase));
    grids.SetCell(g, row, 1, r.midName.view());
    grids.SetCell(g, row, 2, r.vin.view());
    grids.SetCell(g, row, 3, r.make.view());
    grids.SetCell(g, row, 4, r.model.view());
    grids.SetCell(g, row, 5, r.serialNumber.view());
    grids.SetCell(g, row, 6, r.unitNumber.view());
    grids.SetCell(g, row, 7, r.softwareId.view());
    ++row;
  }
}

void RefreshJ1587Faults(const DiagnosticStore& store, GridSink& grids, int numberBase) {
  int row = 1;
  for (const J1587FaultRecord& r : store.j1587Faults.view()) {
    constexpr Grid g = Grid::J1587Faults;
    grids.SetCell(g, row, 0, KindText(r.kind));
    grids.SetCell(g, row, 1, Address(r.mid, numberBase));
    grids.SetCell(g, row, 2, r.midName.view());
    grids.SetCell(g, row, 3, Decimal(r.number));
    grids.SetCell(g, row, 4, Decimal(r.fmi));
    grids.SetCell(g, row, 5, Join(r.codeText.view(), r.fmiText.view()));
    grids.SetCell(g, row, 6, Decimal(r.occurrenceCount));
    // Every code type other than Standard is shown as PP2.
    grids.SetCell(g, row, 7, r.codeType == CodeType::Standard ? "STD" : "PP2");
    // Every identifier type other than Sid is shown as PID.
    grids.SetCell(g, row, 8, r.identifierType == IdentifierType::Sid ? "SID" : "PID");
    ++row;
  }
}

// Clears rows first to last inclusive, across every column of the grid's layout; nothing happens
// when first is greater than last.
void BlankRecordRows(GridSink& grids, Grid grid, int first, int last) {
  const int columns = static_cast<int>(LayoutOf(grid).columns.size());
  for (int row = first; row <= last; ++row) {
    for (int column = 0; column < columns; ++column) grids.SetCell(grid, row, column, "");
  }
}

}  // namespace diag
