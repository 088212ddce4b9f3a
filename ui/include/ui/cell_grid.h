#pragma once
// A grid of text cells as the fault, component and vehicle data pages show them. Worker threads
// write cells; the view copies what changed on its refresh timer. Thread-safe. Writes outside the
// grid are ignored, never stored past its end.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

enum class CellAlignment { Left, Right };

class CellGridModel {
 public:
  CellGridModel(int rows, int columns);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  void SetCell(int row, int column, std::string_view text);
  std::string Cell(int row, int column) const;
  // Empties every cell (widths and alignments stay).
  void ClearAll();

  // A note on a cell, shown as its tooltip (for example which ECU a value came from). Notes are
  // few: they are kept apart from the cells and survive ClearAll.
  void SetCellNote(int row, int column, std::string_view note);
  std::string CellNote(int row, int column) const;

  // Column width in twips (1/1440 inch); 0 means the view's default.
  void SetColumnWidth(int column, int twips);
  int ColumnWidth(int column) const;
  void SetColumnAlignment(int column, CellAlignment alignment);
  CellAlignment ColumnAlignment(int column) const;

  // Grows with every change.
  std::uint64_t Version() const;

  // The rows changed since the last call (sorted, each once) and a copy of their cells, for a
  // view that repaints only what changed.
  struct ChangedRows {
    std::uint64_t version = 0;
    std::vector<int> rows;
    std::vector<std::vector<std::string>> cells;  // cells[i] belongs to rows[i]
  };
  ChangedRows TakeChanges();

  // Rows 0..n-1 where n is one past the last row holding any text.
  std::vector<std::vector<std::string>> UsedRows() const;

 private:
  bool Inside(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
  }
  void MarkDirty(int row);

  const int rows_;
  const int columns_;
  mutable std::mutex mutex_;
  std::vector<std::string> cells_;  // row-major
  std::map<std::pair<int, int>, std::string> notes_;
  std::vector<int> widths_;
  std::vector<CellAlignment> alignments_;
  std::vector<bool> dirty_;
  std::vector<int> dirtyRows_;
  std::uint64_t version_ = 0;
};

}  // namespace ui
