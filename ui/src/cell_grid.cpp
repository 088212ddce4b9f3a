/*
 * Keeps a fixed rows-by-columns grid of text cells in one row-major vector, plus per-column widths
 * and alignments and optional notes keyed by cell, all guarded by one mutex. Writers mark each row
 * they change, and TakeChanges hands a reader the sorted changed rows with copies of their cells,
 * then clears the marks, so each change is delivered once. A version counter grows with changes
 * for readers that only poll. Setters ignore coordinates outside the grid, and readers return
 * empty or default values for them.
 */
#include "ui/cell_grid.h"

#include <algorithm>

namespace ui {

// Negative sizes become 0, giving an empty grid. Every cell starts empty, every width 0 and every
// alignment Left, and no row is dirty.
CellGridModel::CellGridModel(int rows, int columns)
    : rows_(std::max(rows, 0)),
      columns_(std::max(columns, 0)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)),
      widths_(static_cast<std::size_t>(columns_), 0),
      alignments_(static_cast<std::size_t>(columns_), CellAlignment::Left),
      dirty_(static_cast<std::size_t>(rows_), false) {}

// Callers hold mutex_ and pass a row in range. The dirty_ flag keeps a row in dirtyRows_ at most
// once between TakeChanges calls, however often it changes.
void CellGridModel::MarkDirty(int row) {
  if (!dirty_[static_cast<std::size_t>(row)]) {
    dirty_[static_cast<std::size_t>(row)] = true;
    dirtyRows_.push_back(row);
  }
  ++version_;
}

void CellGridModel::SetCell(int row, int column, std::string_view text) {
  if (!Inside(row, column)) return;
  std::lock_guard lock(mutex_);
  std::string& cell = cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                             static_cast<std::size_t>(column)];
  // Writing the text a cell already holds marks nothing and leaves the version alone.
  if (cell == text) return;
  cell.assign(text);
  MarkDirty(row);
}

std::string CellGridModel::Cell(int row, int column) const {
  if (!Inside(row, column)) return {};
  std::lock_guard lock(mutex_);
  return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(column)];
}

void CellGridModel::SetCellNote(int row, int column, std::string_view note) {
  if (!Inside(row, column)) return;
  std::lock_guard lock(mutex_);
  if (note.empty()) {
    // An empty note removes the entry, so CellNote reads it back as empty either way.
    notes_.erase({row, column});
  } else {
    notes_[{row, column}] = std::string(note);
  }
}

std::string CellGridModel::CellNote(int row, int column) const {
  // There is no range check here, because notes are only stored inside the grid; a lookup outside
  // finds nothing and returns empty.
  std::lock_guard lock(mutex_);
  const auto it = notes_.find({row, column});
  return it == notes_.end() ? std::string() : it->second;
}

void CellGridModel::ClearAll() {
  std::lock_guard lock(mutex_);
  for (int row = 0; row < rows_; ++row) {
    bool any = false;
    for (int column = 0; column < columns_; ++column) {
      std::string& cell = cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                 static_cast<std::size_t>(column)];
      if (!cell.empty()) {
        cell.clear();
        any = true;
      }
    }
    // Only rows that had text are marked. The version still grows at the end when the grid was
    // already empty, and widths and alignments are kept.
    if (any) MarkDirty(row);
  }
  ++version_;
}

void CellGridModel::SetColumnWidth(int column, int twips) {
  if (column < 0 || column >= columns_) return;
  std::lock_guard lock(mutex_);
  widths_[static_cast<std::size_t>(column)] = twips;
  ++version_;
}

int CellGridModel::ColumnWidth(int column) const {
  if (column < 0 || column >= columns_) return 0;
  std::lock_guard lock(mutex_);
  return widths_[static_cast<std::size_t>(column)];
}

void CellGridModel::SetColumnAlignment(int column, CellAlignment alignment) {
  if (column < 0 || column >= columns_) return;
  std::lock_guard lock(mutex_);
  alignments_[static_cast<std::size_t>(column)] = alignment;
  ++version_;
}

CellAlignment CellGridModel::ColumnAlignment(int column) const {
  if (column < 0 || column >= columns_) return CellAlignment::Left;
  std::lock_guard lock(mutex_);
  return alignments_[static_cast<std::size_t>(column)];
}

std::uint64_t CellGridModel::Version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

CellGridModel::ChangedRows CellGridModel::TakeChanges() {
  ChangedRows out;
  std::lock_guard lock(mutex_);
  out.version = version_;
  // Sorting puts rows in ascending order, and out.cells[i] holds the cells of out.rows[i]; marks
  // made on rows 2 then 0 come out as {0, 2}.
  std::sort(dirtyRows_.begin(), dirtyRows_.end());
  out.rows = std::move(dirtyRows_);
  // Leaves the moved-from vector in a known empty state for the next marks.
  dirtyRows_.clear();
  out.cells.reserve(out.rows.size());
  for (int row : out.rows) {
    // Clearing the flag lets the next change to this row list it again.
    dirty_[static_cast<std::size_t>(row)] = false;
    const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(row) * columns_;
    out.cells.emplace_back(begin, begin + columns_);
  }
  return out;
}

// Returns rows 0 through the last row with any text, keeping empty rows in between. Text in rows 0
// and 2 of a five-row grid gives three rows; an empty grid gives none.
std::vector<std::vector<std::string>> CellGridModel::UsedRows() const {
  std::lock_guard lock(mutex_);
  int used = 0;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      if (!cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)]
               .empty()) {
        used = row + 1;
        // Leaves only the column loop, while the row loop goes on, so used ends at the last row
        // with text.
        break;
      }
    }
  }
  std::vector<std::vector<std::string>> out;
  out.reserve(static_cast<std::size_t>(used));
  for (int row = 0; row < used; ++row) {
    const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(row) * columns_;
    out.emplace_back(begin, begin + columns_);
  }
  return out;
}

}  // namespace ui
