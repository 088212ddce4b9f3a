/*
 * Shows a grid of text cells in a virtual report list view, where row 0 of the grid supplies the
 * column headers and grid row r is list item r - 1. The constructor sets up the columns from the
 * model's widths and alignments and copies every used cell into cells_, a row-major cache of wide
 * strings. After that, Refresh, called through the ViewSet, pulls only the changed rows from the
 * model. The list view asks for each visible cell with LVN_GETDISPINFOW, and OnNotify answers from
 * the cache.
 */
#include "ui/win32/grid_view.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/wide_text.h"

namespace ui::win32 {
namespace {

using platform::win32::Widen;

constexpr int kTwipsPerInch = 1440;

// Falls back to 96 dots per inch when no screen device context is available.
int ScreenDpi() {
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

ControlSpec GridList(int id, Rect at) {
  ControlSpec c;
  c.id = id;
  c.className = WC_LISTVIEWW;
  // LVS_OWNERDATA means the list keeps no text of its own and asks for every cell through
  // OnNotify.
  c.style = LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS | WS_BORDER |
            WS_TABSTOP | WS_VSCROLL | WS_HSCROLL;
  c.at = at;
  return c;
}

// cells_ always holds at least one row, so the header row exists even for an empty grid. The
// refresh callback keeps this pointer, so the GridView has to outlive the ViewSet's use of it.
GridView::GridView(HWND list, CellGridModel& grid, ViewSet& views, HFONT font)
    : list_(list),
      grid_(grid),
      columns_(grid.Columns()),
      cells_(static_cast<std::size_t>(std::max(grid.Rows(), 1)) * static_cast<std::size_t>(grid.Columns())) {
  if (font != nullptr) ::SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
  const int dpi = ScreenDpi();
  int fill = -1;
  for (int c = 0; c < columns_; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = grid_.ColumnAlignment(c) == CellAlignment::Right ? LVCFMT_RIGHT : LVCFMT_LEFT;
    const int twips = grid_.ColumnWidth(c);
    if (twips <= 0) fill = c;
    // Twips become pixels at the screen DPI: 2880 twips at 96 DPI give MulDiv(2880, 96, 1440) =
    // 192 pixels. A width of zero or less marks the column that takes its header's width; if
    // several columns do, the last one wins.
    column.cx = twips > 0 ? ::MulDiv(twips, dpi, kTwipsPerInch) : 0;
    column.pszText = const_cast<wchar_t*>(L"");
    column.iSubItem = c;
    ListView_InsertColumn(list_, c, &column);
  }
  // What the grid shows already; from here on only its changes.
  grid_.TakeChanges();
  // Cells that UsedRows does not list stay as empty strings.
  const auto used = grid_.UsedRows();
  for (std::size_t r = 0; r < used.size(); ++r) {
    for (std::size_t c = 0; c < used[r].size(); ++c) {
      cells_[r * static_cast<std::size_t>(columns_) + c] = Widen(used[r][c]);
    }
  }
  for (int c = 0; c < columns_; ++c) SetHeader(c, cells_[static_cast<std::size_t>(c)]);
  // Autosized only after the headers are set, so the fill column fits its header text.
  if (fill >= 0) ListView_SetColumnWidth(list_, fill, LVSCW_AUTOSIZE_USEHEADER);
  // The header row is not a list item, so a grid with one row or none shows an empty list.
  ListView_SetItemCountEx(list_, std::max(grid_.Rows() - 1, 0), LVSICF_NOINVALIDATEALL);
  views.AddRefresh([this] { Refresh(); });
}

void GridView::SetHeader(int column, const std::wstring& text) {
  LVCOLUMNW header{};
  header.mask = LVCF_TEXT;
  header.pszText = const_cast<wchar_t*>(text.c_str());
  ListView_SetColumn(list_, column, &header);
}

// Out-of-range cells return a static empty string, so the caller always gets a valid reference;
// item 0 reads grid row 1.
const std::wstring& GridView::ItemText(int item, int column) const {
  static const std::wstring kNone;
  const int row = item + 1;
  if (row < 1 || row >= grid_.Rows() || column < 0 || column >= columns_) return kNone;
  return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(column)];
}

std::wstring GridView::HeaderText(int column) const {
  if (column < 0 || column >= columns_) return {};
  // Reads back at most 255 characters plus the terminator, then cuts the string at the first zero.
  std::wstring text(256, L'\0');
  LVCOLUMNW header{};
  header.mask = LVCF_TEXT;
  header.pszText = text.data();
  header.cchTextMax = static_cast<int>(text.size());
  if (!ListView_GetColumn(list_, column, &header)) return {};
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

void GridView::Refresh() {
  // While the page is hidden the changes stay in the model, so the first refresh after it is shown
  // picks them all up.
  if (OnHiddenPage(list_)) return;
  CellGridModel::ChangedRows changes = grid_.TakeChanges();
  if (changes.rows.empty()) return;
  const int top = ListView_GetTopIndex(list_);
  // With top 10 and 20 rows per page, items 10 to 30 are repainted; the extra one at the bottom
  // covers a partly visible row.
  const int bottom = top + ListView_GetCountPerPage(list_);
  for (std::size_t i = 0; i < changes.rows.size(); ++i) {
    // changes.rows and changes.cells run in parallel, and cells[i] holds every column of rows[i].
    const int row = changes.rows[i];
    for (int c = 0; c < columns_; ++c) {
      std::wstring& cell = cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                                  static_cast<std::size_t>(c)];
      cell = Widen(changes.cells[i][static_cast<std::size_t>(c)]);
      // A change to row 0 renames the column header as well as updating the cache.
      if (row == 0) SetHeader(c, cell);
    }
    // Only rows in view are painted again; the others are asked for when they scroll in.
    const int item = row - 1;
    if (item >= top && item <= bottom) ListView_RedrawItems(list_, item, item);
  }
}

bool GridView::OnNotify(const NMHDR& header) {
  // Only text requests from this list are handled; anything else returns false so the caller can
  // deal with it.
  if (header.hwndFrom != list_ || header.code != LVN_GETDISPINFOW) return false;
  auto& info = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header));
  if ((info.item.mask & LVIF_TEXT) != 0 && info.item.pszText != nullptr && info.item.cchTextMax > 0) {
    const std::wstring& text = ItemText(info.item.iItem, info.item.iSubItem);
    // Room is left for the terminator: with cchTextMax 260, a 300-character cell is cut to 259
    // characters.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
    text.copy(info.item.pszText, n);
    info.item.pszText[n] = L'\0';
  }
  // The notification counts as handled even when no text was requested.
  return true;
}

}  // namespace ui::win32
