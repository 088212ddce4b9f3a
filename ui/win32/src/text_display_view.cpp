/*
 * Implements a read-only text window class that either wraps lines at the window's width or
 * scrolls horizontally, with whole-row selection by mouse, copying and a context menu. Text
 * arrives through SetText or AppendText and goes into text_ with carriage returns removed. It is
 * split at line feeds into logical_ lines, and AddRows cuts those into display rows_; painting,
 * scrolling and selection all work in rows_ indices. Proc creates the TextDisplayView at
 * WM_NCCREATE, keeps it in the window's user data and deletes it at WM_NCDESTROY.
 * BindTextDisplayView ties a view to a TextDisplayModel so each refresh copies only what changed.
 */
#include "ui/win32/text_display_view.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/wide_text.h"

namespace ui::win32 {

using platform::win32::Widen;

namespace {

constexpr wchar_t kClassName[] = L"KvTextDisplay";
constexpr int kTabColumns = 8;
constexpr int kMargin = 3;
constexpr UINT kCopyCommand = 1;
constexpr UINT kSelectAllCommand = 2;

// Columns of a piece of text: one per character (a UTF-16 surrogate pair is one), tabs to the
// next multiple of kTabColumns.
int Columns(std::wstring_view text) {
  int columns = 0;
  for (wchar_t c : text) {
    if (c == L'\t') {
      columns += kTabColumns - columns % kTabColumns;
    } else if (c < 0xDC00 || c > 0xDFFF) {
      ++columns;
    }
  }
  return columns;
}

}  // namespace

void RegisterTextDisplayClass() {
  // The static lambda registers the class on the first call only; later calls do nothing, and a
  // failed registration is not retried.
  static const bool registered = [] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = &TextDisplayView::Proc;
    c.hInstance = ::GetModuleHandleW(nullptr);
    c.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    c.hbrBackground = nullptr;  // painted whole by the view
    c.lpszClassName = kClassName;
    return ::RegisterClassExW(&c) != 0;
  }();
  (void)registered;
}

ControlSpec TextDisplay(int id, Rect at, bool wrap) {
  // Registered before the spec is returned, so the class exists when a dialog built from the
  // template creates the control.
  RegisterTextDisplayClass();
  ControlSpec c;
  c.id = id;
  c.className = kClassName;
  // Leaving out WS_HSCROLL is what selects wrapping; Wraps reads it back from the window style.
  c.style = WS_VSCROLL | WS_TABSTOP | (wrap ? 0 : WS_HSCROLL);
  c.exStyle = WS_EX_CLIENTEDGE;
  c.at = at;
  return c;
}

TextDisplayView* TextDisplayView::Of(HWND window) {
  wchar_t name[32] = {};
  // The class name is checked before the user data is read, so a window of another class yields
  // null rather than a foreign pointer.
  if (window == nullptr || ::GetClassNameW(window, name, 32) == 0 || std::wcscmp(name, kClassName) != 0)
    return nullptr;
  return reinterpret_cast<TextDisplayView*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK TextDisplayView::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE find no view and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TextDisplayView(window)));
  }
  auto* view = reinterpret_cast<TextDisplayView*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  // The pointer is cleared before deletion, so any later message goes to DefWindowProcW rather
  // than to a freed view.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete view;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  return view->Handle(message, wParam, lParam);
}

void TextDisplayView::Measure() {
  HDC dc = ::GetDC(window_);
  HGDIOBJ old = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  SIZE m{};
  ::GetTextExtentPoint32W(dc, L"M", 1, &m);
  if (old != nullptr) ::SelectObject(dc, old);
  ::ReleaseDC(window_, dc);
  // Both values are clamped to 1 so the divisions in VisibleRows, VisibleColumns and RowAt cannot
  // divide by zero; every character is given the width of "M".
  rowHeight_ = std::max<int>(metrics.tmHeight, 1);
  columnWidth_ = std::max<int>(m.cx, 1);
}

int TextDisplayView::VisibleRows() const {
  RECT area{};
  ::GetClientRect(window_, &area);
  // A client area 206 pixels high with 16-pixel rows shows (206 - 6) / 16 = 12 rows; the result is
  // never less than one.
  return std::max<int>((area.bottom - 2 * kMargin) / rowHeight_, 1);
}

void TextDisplayView::SetText(std::string_view text) {
  text_.clear();
  logical_.clear();
  AppendWide(Widen(text));
  // Rows are not built here because Relayout rebuilds them all right afterwards. The selection is
  // cleared because old row numbers no longer apply.
  AddLines(0, false);
  anchor_ = end_ = -1;
  Relayout();
  ScrollToEnd();
}

void TextDisplayView::AppendText(std::string_view text) {
  if (text.empty()) return;
  // When the text ends in a line feed, new lines start at its end and nothing is laid out again.
  std::size_t from = text_.size();
  // A last line without its line end is continued by what follows: its rows are laid out again.
  if (!logical_.empty() && (text_.empty() || text_.back() != L'\n')) {
    // For example, "ab" followed by "c\nd": the line at offset 0 and its rows are dropped, then
    // the lines "abc" and "d" are laid out from offset 0.
    from = logical_.back().offset;
    logical_.pop_back();
    while (!rows_.empty() && rows_.back().offset >= from) rows_.pop_back();
  }
  AppendWide(Widen(text));
  AddLines(from, true);
  ScrollToEnd();
}

// Every carriage return is dropped, so "a\r\nb" is stored as "a\nb" and a lone '\r' disappears.
void TextDisplayView::AppendWide(std::wstring_view text) {
  while (!text.empty()) {
    const std::size_t cr = text.find(L'\r');
    text_.append(text.substr(0, cr));
    if (cr == std::wstring_view::npos) break;
    text.remove_prefix(cr + 1);
  }
}

void TextDisplayView::AddLines(std::size_t from, bool withRows) {
  // "ab\n\ncd" gives the lines {0,2}, {3,0} and {4,2}; a final line feed adds no empty line after
  // it.
  std::size_t start = from;
  while (start < text_.size()) {
    const std::size_t lineFeed = text_.find(L'\n', start);
    const std::size_t end = lineFeed == std::wstring::npos ? text_.size() : lineFeed;
    logical_.push_back({start, end - start});
    if (withRows) AddRows(logical_.back());
    start = end + 1;
  }
}

bool TextDisplayView::Wraps() const {
  return (::GetWindowLongW(window_, GWL_STYLE) & WS_HSCROLL) == 0;
}

int TextDisplayView::VisibleColumns() const {
  RECT area{};
  ::GetClientRect(window_, &area);
  return std::max<int>((area.right - 2 * kMargin) / columnWidth_, 1);
}

void TextDisplayView::Relayout() {
  // Without wrapping, the column limit is effectively unbounded, and AddRows recounts widest_ for
  // the horizontal bar.
  wrapColumns_ = wraps_ ? VisibleColumns() : std::numeric_limits<int>::max();
  widest_ = 0;
  rows_.clear();
  for (const Line& line : logical_) AddRows(line);
}

void TextDisplayView::AddRows(const Line& line) {
  const std::wstring_view text = std::wstring_view(text_).substr(line.offset, line.length);
  if (!wraps_) {
    widest_ = std::max(
        widest_, text.find(L'\t') == std::wstring_view::npos ? static_cast<int>(text.size()) : Columns(text));
    rows_.push_back(line);
    return;
  }
  // A line without tabs has no more columns than characters: when it fits, it need not be counted.
  if (static_cast<int>(text.size()) <= wrapColumns_ && text.find(L'\t') == std::wstring_view::npos) {
    rows_.push_back(line);
    return;
  }
  std::size_t pieceStart = 0;
  int pieceColumns = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The low half of a surrogate pair is skipped, so no break can fall between the two halves.
    if (text[i] >= 0xDC00 && text[i] <= 0xDFFF) continue;  // the second half of a pair
    const int width = text[i] == L'\t' ? kTabColumns - pieceColumns % kTabColumns : 1;
    // Breaks before the character that would overflow but never leaves a row empty: a tab at the
    // start of a piece that alone exceeds wrapColumns_ stays on that row. With wrapColumns_ 5,
    // "abcdefghij" becomes the rows "abcde" and "fghij".
    if (pieceColumns + width > wrapColumns_ && i > pieceStart) {
      rows_.push_back({line.offset + pieceStart, i - pieceStart});
      pieceStart = i;
      pieceColumns = 0;
    }
    pieceColumns += text[i] == L'\t' ? kTabColumns - pieceColumns % kTabColumns : 1;
  }
  // The rest of the line always becomes one more row, which is how an empty line still gets a row.
  rows_.push_back({line.offset + pieceStart, text.size() - pieceStart});
}

void TextDisplayView::ScrollTo(int first) {
  const int visible = VisibleRows();
  // With 100 rows and 12 visible, first_ is clamped to 0..88; ScrollToEnd passes RowCount and
  // lands on 88.
  first_ = std::clamp(first, 0, std::max(RowCount() - visible, 0));
  RECT area{};
  ::GetClientRect(window_, &area);
  // The track length is the client height less the two arrow buttons.
  SetBar(SB_VERT, area.bottom - 2 * ::GetSystemMetrics(SM_CYVSCROLL), RowCount(), visible, first_,
         verticalThumb_);
  // The horizontal bar is updated too, because its range depends on widest_, which layout may have
  // changed.
  if (!wraps_) ScrollAcross(left_);
  ::InvalidateRect(window_, nullptr, FALSE);
}

void TextDisplayView::ScrollAcross(int left) {
  const int visible = VisibleColumns();
  left_ = std::clamp(left, 0, std::max(widest_ - visible, 0));
  RECT area{};
  ::GetClientRect(window_, &area);
  SetBar(SB_HORZ, area.right - 2 * ::GetSystemMetrics(SM_CXHSCROLL), widest_, visible, left_,
         horizontalThumb_);
  ::InvalidateRect(window_, nullptr, FALSE);
}

// Drawing a scroll bar is dear under Wine (at a busy bus it was most of the window thread's
// time), and at a growing display scrolled to its end the thumb keeps its place and its smallest
// size for good: the bar is drawn again only when its thumb moves or changes size on screen.
void TextDisplayView::SetBar(int bar, int track, int count, int visible, int position, Thumb& shown) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  // nMax is count - 1, so positions run in rows or columns, matching first_ and left_.
  info.nMax = std::max(count - 1, 0);
  info.nPage = static_cast<UINT>(visible);
  info.nPos = position;
  Thumb thumb;  // a bar with nothing to scroll is drawn disabled, without a thumb
  if (count > visible && track > 0) {
    const int smallest = ::GetSystemMetrics(bar == SB_VERT ? SM_CYVTHUMB : SM_CXHTHUMB);
    thumb.size = std::max(::MulDiv(track, visible, count), smallest);
    // With track 400, 100 rows and 20 visible at position 40, size is 80 (when the system minimum
    // is smaller) and offset is MulDiv(320, 40, 80) = 160. These values are only compared with the
    // last shown thumb.
    thumb.offset = ::MulDiv(std::max(track - thumb.size, 0), position, count - visible);
  }
  const bool redraw = !(thumb == shown);
  shown = thumb;
  ::SetScrollInfo(window_, bar, &info, redraw ? TRUE : FALSE);
}

void TextDisplayView::ScrollToEnd() {
  ScrollTo(RowCount());
}

int TextDisplayView::RowAt(int y) const {
  // With first_ 10 and 16-pixel rows, y 40 gives 10 + 37 / 16 = 12. Points above the margin map to
  // first_, and the result can go past the last row, which callers check.
  return first_ + std::max(y - kMargin, 0) / rowHeight_;
}

std::wstring TextDisplayView::RowText(int row) const {
  const Line& line = rows_[static_cast<std::size_t>(row)];
  const std::wstring_view raw = std::wstring_view(text_).substr(line.offset, line.length);
  // Tabs are expanded to spaces counted from the row's start, the same columns AddRows measured,
  // so "a\tb" becomes "a", seven spaces, then "b".
  if (raw.find(L'\t') == std::wstring_view::npos) return std::wstring(raw);
  std::wstring expanded;
  for (wchar_t c : raw) {
    if (c == L'\t') {
      expanded.append(static_cast<std::size_t>(kTabColumns - Columns(expanded) % kTabColumns), L' ');
    } else {
      expanded += c;
    }
  }
  return expanded;
}

void TextDisplayView::Paint(HDC dc, const RECT& area) const {
  // The dialog chooses the colours, as for an edit field; left alone it answers black on white.
  auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(window_), WM_CTLCOLOREDIT,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(window_)));
  // A null answer means the parent chose no brush, so the system window colour is used.
  if (brush == nullptr) brush = ::GetSysColorBrush(COLOR_WINDOW);
  ::FillRect(dc, &area, brush);
  // A disabled window draws gray text; otherwise the text and background colours come from the DC
  // as the parent's WM_CTLCOLOREDIT handling left it.
  const COLORREF ink = ::IsWindowEnabled(window_) ? ::GetTextColor(dc) : ::GetSysColor(COLOR_GRAYTEXT);
  const COLORREF paper = ::GetBkColor(dc);
  HGDIOBJ old = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  const int low = std::min(anchor_, end_);
  const int high = std::max(anchor_, end_);
  // Horizontal scrolling shifts every row left by left_ columns of the "M" width.
  const int x = kMargin - left_ * columnWidth_;
  for (int row = first_, y = kMargin; row < RowCount() && y < area.bottom; ++row, y += rowHeight_) {
    // Selection covers whole rows from low to high, and an anchor_ of -1 means nothing is
    // selected.
    const bool selected = low >= 0 && row >= low && row <= high;
    ::SetBkColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHT) : paper);
    ::SetTextColor(dc, selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    const std::wstring text = RowText(row);
    RECT line{area.left, y, area.right, y + rowHeight_};
    ::ExtTextOutW(dc, x, y, ETO_CLIPPED | (selected ? ETO_OPAQUE : 0), &line, text.c_str(),
                  static_cast<UINT>(text.size()), nullptr);
  }
  if (old != nullptr) ::SelectObject(dc, old);
}

std::wstring TextDisplayView::Text() const {
  std::wstring text;
  // One extra character is reserved per line for the carriage returns added back.
  text.reserve(text_.size() + logical_.size());
  for (wchar_t c : text_) {
    // Line feeds are returned as CR LF pairs, restoring the pairs AppendWide reduced.
    if (c == L'\n') text += L'\r';
    text += c;
  }
  return text;
}

void TextDisplayView::SelectAll() {
  if (rows_.empty()) return;
  anchor_ = 0;
  end_ = RowCount() - 1;
  ::InvalidateRect(window_, nullptr, FALSE);
}

std::wstring TextDisplayView::SelectedText() const {
  if (anchor_ < 0 || rows_.empty()) return {};
  const Line& first = rows_[static_cast<std::size_t>(std::min(anchor_, end_))];
  // The upper end is clamped to the last existing row.
  const Line& last = rows_[static_cast<std::size_t>(std::min(std::max(anchor_, end_), RowCount() - 1))];
  std::size_t end = last.offset + last.length;
  if (end < text_.size()) ++end;  // the line end of the last selected row
  std::wstring text;
  for (wchar_t c : std::wstring_view(text_).substr(first.offset, end - first.offset)) {
    if (c == L'\n') text += L'\r';
    text += c;
  }
  return text;
}

void TextDisplayView::Copy() const {
  const std::wstring text = SelectedText();
  if (text.empty() || !::OpenClipboard(window_)) return;
  ::EmptyClipboard();
  // The size includes the terminating zero. Once the clipboard accepts the memory it belongs to
  // the clipboard, so it is freed here only when SetClipboardData refuses it.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
    ::GlobalUnlock(memory);
    if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) ::GlobalFree(memory);
  }
  ::CloseClipboard();
}

void TextDisplayView::ShowMenu(POINT at) {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING | (anchor_ >= 0 ? 0 : MF_GRAYED), kCopyCommand, L"&Copy");
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(menu, MF_STRING, kSelectAllCommand, L"Select &All");
  // TPM_RETURNCMD makes TrackPopupMenu return the chosen id, or 0 when the menu is dismissed,
  // instead of posting WM_COMMAND. Copy is grayed when nothing is selected.
  const UINT chosen = static_cast<UINT>(
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr));
  ::DestroyMenu(menu);
  if (chosen == kCopyCommand) Copy();
  if (chosen == kSelectAllCommand) SelectAll();
}

LRESULT TextDisplayView::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // wraps_ is fixed at creation from the style, and the font metrics have to be measured
      // before layout.
      wraps_ = Wraps();
      Measure();
      Relayout();
      ScrollToEnd();
      return 0;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      Measure();
      Relayout();
      ScrollToEnd();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SIZE:
      // Wrapping depends on the client width, so a resize lays out all rows again and returns to
      // the end.
      Relayout();
      ScrollToEnd();
      return 0;
    case WM_SETTEXT:
      // Lets SetWindowTextW, and a title given in a dialog template, set the displayed text.
      SetText(platform::win32::Narrow(reinterpret_cast<const wchar_t*>(lParam)));
      return TRUE;
    case WM_GETTEXTLENGTH:
      // Counts characters with the CR LF pairs restored, which is the same text WM_GETTEXT copies.
      return static_cast<LRESULT>(Text().size());
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      const std::wstring text = Text();
      // Copies at most wParam - 1 characters plus a terminator and returns the number copied.
      const std::size_t n = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
      std::memcpy(reinterpret_cast<wchar_t*>(lParam), text.c_str(), n * sizeof(wchar_t));
      reinterpret_cast<wchar_t*>(lParam)[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    case EM_GETLINECOUNT:
      // Counts display rows, so a wrapped line counts more than once.
      return RowCount();
    case EM_GETFIRSTVISIBLELINE:
      return first_;
    case WM_ENABLE:
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      // Paint covers the whole client area, so erasing is skipped to avoid flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window_, &paint);
      RECT area{};
      ::GetClientRect(window_, &area);
      Paint(dc, area);
      ::EndPaint(window_, &paint);
      return 0;
    }
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      ::GetScrollInfo(window_, SB_VERT, &info);
      const int page = VisibleRows();
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          ScrollTo(first_ - 1);
          break;
        case SB_LINEDOWN:
          ScrollTo(first_ + 1);
          break;
        case SB_PAGEUP:
          ScrollTo(first_ - page);
          break;
        case SB_PAGEDOWN:
          ScrollTo(first_ + page);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          ScrollTo(info.nTrackPos);
          break;
        case SB_TOP:
          ScrollTo(0);
          break;
        case SB_BOTTOM:
          ScrollToEnd();
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_HSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      ::GetScrollInfo(window_, SB_HORZ, &info);
      const int page = VisibleColumns();
      switch (LOWORD(wParam)) {
        case SB_LINELEFT:
          ScrollAcross(left_ - 1);
          break;
        case SB_LINERIGHT:
          ScrollAcross(left_ + 1);
          break;
        case SB_PAGELEFT:
          ScrollAcross(left_ - page);
          break;
        case SB_PAGERIGHT:
          ScrollAcross(left_ + page);
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          ScrollAcross(info.nTrackPos);
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One notch forward (WHEEL_DELTA) moves three rows up; a delta of -240 moves six rows down.
      ScrollTo(first_ - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    case WM_GETDLGCODE:
      // Arrow keys come to the view instead of moving focus around the dialog.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      // A negative key state means the control key is down.
      const bool control = ::GetKeyState(VK_CONTROL) < 0;
      if (control && wParam == 'C') Copy();
      if (control && wParam == 'A') SelectAll();
      if (wParam == VK_UP) ScrollTo(first_ - 1);
      if (wParam == VK_DOWN) ScrollTo(first_ + 1);
      if (wParam == VK_PRIOR) ScrollTo(first_ - VisibleRows());
      if (wParam == VK_NEXT) ScrollTo(first_ + VisibleRows());
      if (wParam == VK_LEFT && !wraps_) ScrollAcross(left_ - 1);
      if (wParam == VK_RIGHT && !wraps_) ScrollAcross(left_ + 1);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      ::SetFocus(window_);
      const int row = RowAt(GET_Y_LPARAM(lParam));
      // A click below the last row clears the selection. Capture is taken only when a row was hit,
      // so dragging then extends the selection.
      anchor_ = end_ = row < RowCount() ? row : -1;
      if (anchor_ >= 0) ::SetCapture(window_);
      ::InvalidateRect(window_, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (::GetCapture() == window_ && anchor_ >= 0) {
        // The dragged end is clamped to existing rows, even when the pointer leaves the window.
        end_ = std::clamp(RowAt(GET_Y_LPARAM(lParam)), 0, std::max(RowCount() - 1, 0));
        ::InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (::GetCapture() == window_) ::ReleaseCapture();
      return 0;
    case WM_CONTEXTMENU: {
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // (-1, -1) comes from the keyboard, and the menu then opens at the top-left of the client
      // area.
      if (at.x == -1 && at.y == -1) {
        at = {0, 0};
        ::ClientToScreen(window_, &at);
      }
      ShowMenu(at);
      return 0;
    }
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

void BindTextDisplayView(HWND view, const TextDisplayModel& model, ViewSet& views) {
  // Only windows of this class are bound; any other window is ignored.
  TextDisplayView* display = TextDisplayView::Of(view);
  if (display == nullptr) return;
  struct Seen {
    // Starts at all ones so that the first refresh, seeing any other version, loads the text.
    std::uint64_t version = ~std::uint64_t{0};
    std::uint64_t generation = 0;
    std::size_t size = 0;
  };
  // Shared so the state survives copies of the callback. The model is captured by reference and
  // has to outlive the views.
  auto seen = std::make_shared<Seen>();
  views.AddRefresh([view, display, &model, seen] {
    // A hidden page records no version, so the update waits until a refresh after the page is
    // shown.
    if (OnHiddenPage(view)) return;
    const std::uint64_t version = model.Version();
    if (version == seen->version) return;
    seen->version = version;
    // Only what was appended since the last refresh is copied and laid out.
    TextDisplayModel::Change change = model.ChangeSince(seen->generation, seen->size);
    if (change.replaced) {
      display->SetText(change.text);
    } else {
      display->AppendText(change.text);
    }
    // Generation and size record what the display now holds, for the next ChangeSince call.
    seen->generation = change.generation;
    seen->size = change.size;
  });
}

}  // namespace ui::win32
