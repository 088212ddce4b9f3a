#pragma once
// A grid of the window-layer models (ui::CellGridModel) in a list view in virtual mode (owner
// data): grid row 0 is the list view's column headers, grid rows 1.. its items. The list view
// holds no text of its own; it asks for the cells it paints (LVN_GETDISPINFO) and is given the
// copy the window thread keeps. A refresh copies only the rows that changed and redraws only
// those of them in view, and a grid on a hidden page is not refreshed at all until the page is
// shown again (OnHiddenPage, views.h): a grid of thousands of rows costs nothing while hidden.
//
// How to use it (inside a ui::win32::Dialog whose layout has a GridList control):
//
//   bool OnInit() override {
//     grid_ = std::make_unique<GridView>(Item(1008), models.GridModel(...), Views(), GridFont());
//     return true;
//   }
//   INT_PTR OnMessage(UINT message, WPARAM, LPARAM lParam, bool& handled) override {
//     if (message == WM_NOTIFY) handled = grid_->OnNotify(*reinterpret_cast<NMHDR*>(lParam));
//     return 0;
//   }
#include <windows.h>

#include <string>
#include <vector>

#include "ui/cell_grid.h"
#include "ui/win32/dialog_template.h"
#include "ui/win32/views.h"

namespace ui::win32 {

// A list view for a GridView: report view in virtual mode, one line per row, no sorting.
ControlSpec GridList(int id, Rect at);

class GridView {
 public:
  // Sets up `list` for `grid`: the grid's columns with their widths (twips, converted with the
  // screen's resolution; a width of 0 fills what is left of the list's width) and alignments,
  // the header row, and one item per row below the header; refreshed with `views`. `font`, when
  // given, is the list's font (not owned).
  GridView(HWND list, CellGridModel& grid, ViewSet& views, HFONT font = nullptr);
  GridView(const GridView&) = delete;
  GridView& operator=(const GridView&) = delete;

  // A notification the list view sent its parent: true when it was this list view's and is
  // answered (LVN_GETDISPINFO).
  bool OnNotify(const NMHDR& header);
  // Copies what changed in the grid (nothing while on a hidden page) and redraws those rows.
  void Refresh();

  HWND Handle() const { return list_; }
  // The text the list view shows in a cell (grid row 1 is item 0), and a column's header.
  const std::wstring& ItemText(int item, int column) const;
  std::wstring HeaderText(int column) const;

 private:
  void SetHeader(int column, const std::wstring& text);

  HWND list_;
  CellGridModel& grid_;
  const int columns_;
  std::vector<std::wstring> cells_;  // row-major, grid row 0 (the header) included
};

}  // namespace ui::win32
