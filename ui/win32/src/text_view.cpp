/*
 * Implements a read-only, scrollable window whose lines can be selected: the text is kept with
 * bare line feeds in text_, starts_ records where each line begins, and Paint draws only the rows
 * from first_ down to the bottom of the client area. New text arrives through WM_SETTEXT (Replace)
 * or kTextViewAppend (Append), and both end by updating the scroll bars, scrolling to the last
 * line and invalidating. WM_GETTEXT and the clipboard get "\r\n" line ends back by inserting a
 * carriage return before each line feed. TextViewProc creates one TextViewWindow per window at
 * WM_NCCREATE, keeps it in the window's extra bytes and deletes it after WM_NCDESTROY.
 */
#include "ui/win32/text_view.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ui::win32 {
namespace {

// Blank pixels before the first row and column, counted twice (both sides) in VisibleLines and in
// the scroll width.
constexpr int kMargin = 3;
constexpr int kWheelLines = 3;

class TextViewWindow {
 public:
  // Measures with the device context's current font, since no WM_SETFONT has arrived yet.
  explicit TextViewWindow(HWND window) : window_(window) { Measure(); }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void Replace(const wchar_t* text);
  void Append(const wchar_t* text);
  std::wstring WindowsText() const;  // with "\r\n" line ends
  // Equals WindowsText().size(): one carriage return is added for each of the breaks_ line feeds.
  std::size_t WindowsTextLength() const { return text_.size() + breaks_; }
  // A trailing line feed opens no line until a character follows it, so "a\n" has one line, "a\nb"
  // two, and empty text none.
  int LineCount() const { return static_cast<int>(starts_.size()); }
  std::wstring_view Line(int line) const;
  void Measure();
  int VisibleLines() const;
  void UpdateScrollBars();
  void ScrollTo(int firstLine, int left);
  void ScrollToEnd() { ScrollTo(LineCount(), left_); }
  void Paint();
  // Maps a client y to a line index; rows above the top margin count as first_, and below the last
  // line the result may be LineCount() or more, which callers check. With lineHeight_ 16 and
  // first_ 10, y 40 gives 10 + 37 / 16 = 12.
  int LineAt(int y) const { return first_ + std::max(y - kMargin, 0) / lineHeight_; }
  void Copy() const;

  HWND window_;
  HFONT font_ = nullptr;
  std::wstring text_;                // without carriage returns
  std::vector<std::size_t> starts_;  // where each line starts in text_
  std::size_t breaks_ = 0;           // line feeds in text_
  // Only grows while text is appended; Replace resets it.
  std::size_t widest_ = 0;           // the longest line, in characters
  int first_ = 0;                    // the first line shown
  int left_ = 0;                     // pixels scrolled to the right
  int lineHeight_ = 16;
  int charWidth_ = 8;
  // Both are -1 when nothing is selected; a click sets both to the same line.
  int anchor_ = -1;  // selected lines: from anchor_ to end_, either way round
  int end_ = -1;
};

// Clears text, selection and scroll state before appending, so a null pointer leaves the view
// empty.
void TextViewWindow::Replace(const wchar_t* text) {
  text_.clear();
  starts_.clear();
  breaks_ = 0;
  widest_ = 0;
  anchor_ = end_ = -1;
  first_ = 0;
  left_ = 0;
  Append(text);
}

void TextViewWindow::Append(const wchar_t* text) {
  if (text == nullptr) return;
  for (const wchar_t* c = text; *c != L'\0'; ++c) {
    // Carriage returns are dropped, so "\r\n" and "\n" both end a line and a lone "\r" vanishes.
    if (*c == L'\r') continue;
    // A line starts with its first character.
    if (starts_.empty() || (!text_.empty() && text_.back() == L'\n')) starts_.push_back(text_.size());
    text_ += *c;
    if (*c == L'\n') ++breaks_;
    // The line's length without its line feed: appending "ab\n" to empty text gives 1, then 2,
    // then still 2 after the feed.
    const std::size_t length = text_.size() - starts_.back() - (*c == L'\n' ? 1 : 0);
    widest_ = std::max(widest_, length);
  }
  UpdateScrollBars();
  ScrollToEnd();
  ::InvalidateRect(window_, nullptr, TRUE);
}

// The reservation is exact because WindowsTextLength counts one added carriage return per line
// feed.
std::wstring TextViewWindow::WindowsText() const {
  std::wstring out;
  out.reserve(WindowsTextLength());
  for (wchar_t c : text_) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

// Takes a line from 0 to LineCount() - 1; it ends where the next line starts, or at the end of
// text_ for the last line, and its line feed is cut off. The view points into text_ and holds only
// until text_ next changes.
std::wstring_view TextViewWindow::Line(int line) const {
  const std::size_t start = starts_[static_cast<std::size_t>(line)];
  std::size_t end = line + 1 < LineCount() ? starts_[static_cast<std::size_t>(line) + 1] : text_.size();
  if (end > start && text_[end - 1] == L'\n') --end;
  return std::wstring_view(text_).substr(start, end - start);
}

void TextViewWindow::Measure() {
  HDC dc = ::GetDC(window_);
  // With no font set nothing is selected and the DC's current font is measured; old then stays
  // null, so the restore below is skipped.
  HGDIOBJ old = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  // The height includes the font's external leading and is at least 1, so LineAt and VisibleLines
  // never divide by zero. The TMPF_FIXED_PITCH bit is clear for a fixed-pitch font, which gets the
  // average width; any other font gets one and a half times it, so an average of 7 gives 10.
  lineHeight_ = std::max(static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading), 1);
  // A fixed-pitch font's characters are all this wide; for others the widest line is estimated.
  charWidth_ = std::max(
      static_cast<int>((metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0 ? metrics.tmAveCharWidth
                                                                          : metrics.tmAveCharWidth * 3 / 2),
      1);
  if (old != nullptr) ::SelectObject(dc, old);
  ::ReleaseDC(window_, dc);
}

// Whole rows that fit between the margins, at least 1: a client height of 200 with 16-pixel lines
// gives 194 / 16 = 12.
int TextViewWindow::VisibleLines() const {
  RECT area{};
  ::GetClientRect(window_, &area);
  return std::max(static_cast<int>(area.bottom - 2 * kMargin) / lineHeight_, 1);
}

// The vertical bar counts lines and the horizontal bar pixels; SIF_DISABLENOSCROLL keeps a bar
// shown but disabled when everything fits. With 100 lines and a page of 12 the system stops the
// thumb at 99 - 12 + 1 = 88, the same last top line ScrollTo allows.
void TextViewWindow::UpdateScrollBars() {
  RECT area{};
  ::GetClientRect(window_, &area);
  SCROLLINFO vertical{sizeof(SCROLLINFO),
                      SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                      0,
                      std::max(LineCount() - 1, 0),
                      static_cast<UINT>(VisibleLines()),
                      first_,
                      0};
  ::SetScrollInfo(window_, SB_VERT, &vertical, TRUE);
  // Estimated from the character count: 80 characters at 8 pixels plus both margins give 646.
  const int width = static_cast<int>(widest_) * charWidth_ + 2 * kMargin;
  SCROLLINFO horizontal{sizeof(SCROLLINFO),
                        SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                        0,
                        std::max(width - 1, 0),
                        static_cast<UINT>(std::max(area.right, 1L)),
                        left_,
                        0};
  ::SetScrollInfo(window_, SB_HORZ, &horizontal, TRUE);
}

// Clamps the top line to 0 through LineCount() - VisibleLines() and the offset to 0 through text
// width minus client width, so ScrollToEnd's LineCount() lands on the last full page: 100 lines
// with 12 visible give 88. An unchanged position returns without repainting.
void TextViewWindow::ScrollTo(int firstLine, int left) {
  RECT area{};
  ::GetClientRect(window_, &area);
  const int lastFirst = std::max(LineCount() - VisibleLines(), 0);
  const int widest = static_cast<int>(widest_) * charWidth_ + 2 * kMargin;
  const int first = std::clamp(firstLine, 0, lastFirst);
  left = std::clamp(left, 0, std::max(widest - static_cast<int>(area.right), 0));
  if (first == first_ && left == left_) return;
  first_ = first;
  left_ = left;
  ::SetScrollPos(window_, SB_VERT, first_, TRUE);
  ::SetScrollPos(window_, SB_HORZ, left_, TRUE);
  ::InvalidateRect(window_, nullptr, TRUE);
}

void TextViewWindow::Paint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(window_, &paint);
  HGDIOBJ oldFont = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  // The dialog chooses the colours, as for a read-only edit field.
  auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(window_), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(window_)));
  // The parent's WM_CTLCOLORSTATIC answer may also set the DC's text and background colours, which
  // are read back below; without a brush the window colour fills.
  if (brush == nullptr) brush = ::GetSysColorBrush(COLOR_WINDOW);
  RECT area{};
  ::GetClientRect(window_, &area);
  ::FillRect(dc, &area, brush);
  // A disabled view draws gray text instead of the parent's colour.
  const COLORREF text = ::IsWindowEnabled(window_) ? ::GetTextColor(dc) : ::GetSysColor(COLOR_GRAYTEXT);
  const COLORREF background = ::GetBkColor(dc);
  // low is negative only when nothing is selected, since anchor_ and end_ become -1 together.
  const int low = std::min(anchor_, end_);
  const int high = std::max(anchor_, end_);
  int y = kMargin;
  for (int line = first_; line < LineCount() && y < area.bottom; ++line, y += lineHeight_) {
    const bool selected = low >= 0 && line >= low && line <= high;
    if (selected) {
      RECT row{0, y, area.right, y + lineHeight_};
      ::FillRect(dc, &row, ::GetSysColorBrush(COLOR_HIGHLIGHT));
      ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
      ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
    } else {
      ::SetTextColor(dc, text);
      ::SetBkColor(dc, background);
    }
    // Drawn shifted left by left_; with no tab positions given, tabs use the default spacing of
    // eight average character widths, measured from the same shifted origin so they stay aligned
    // while scrolling.
    const std::wstring_view shown = Line(line);
    ::TabbedTextOutW(dc, kMargin - left_, y, shown.data(), static_cast<int>(shown.size()), 0, nullptr,
                     kMargin - left_);
  }
  if (oldFont != nullptr) ::SelectObject(dc, oldFont);
  ::EndPaint(window_, &paint);
}

// Copies whole selected lines, each followed by "\r\n" including the last; without a selection or
// text nothing happens.
void TextViewWindow::Copy() const {
  if (anchor_ < 0 || LineCount() == 0) return;
  std::wstring copied;
  for (int line = std::min(anchor_, end_); line <= std::max(anchor_, end_) && line < LineCount(); ++line) {
    copied += Line(line);
    copied += L"\r\n";
  }
  if (!::OpenClipboard(window_)) return;
  ::EmptyClipboard();
  // Includes the terminating null copied below.
  const std::size_t bytes = (copied.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* target = ::GlobalLock(memory)) {
      std::copy(copied.c_str(), copied.c_str() + copied.size() + 1, static_cast<wchar_t*>(target));
      ::GlobalUnlock(memory);
      // Once SetClipboardData succeeds the system owns the memory; only on failure is it freed
      // here.
      if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) ::GlobalFree(memory);
    } else {
      ::GlobalFree(memory);
    }
  }
  ::CloseClipboard();
}

LRESULT TextViewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      Replace(reinterpret_cast<const wchar_t*>(lParam));
      return TRUE;
    case kTextViewAppend:
      Append(reinterpret_cast<const wchar_t*>(lParam));
      return TRUE;
    case WM_GETTEXTLENGTH:
      // Counts the carriage returns WM_GETTEXT adds, so a buffer of this length plus 1 holds the
      // whole text.
      return static_cast<LRESULT>(WindowsTextLength());
    case WM_GETTEXT: {
      // wParam is the buffer size in characters including the null. With wParam 5 and text
      // "ab\r\ncd", n is 4: "ab\r\n" is copied, terminated, and 4 returned.
      if (wParam == 0) return 0;
      const std::wstring text = WindowsText();
      const std::size_t n = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
      auto* out = reinterpret_cast<wchar_t*>(lParam);
      std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
      out[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    case WM_SETFONT:
      // The handle is borrowed: nothing in this class deletes it, so the font must outlive the
      // view.
      font_ = reinterpret_cast<HFONT>(wParam);
      Measure();
      UpdateScrollBars();
      if (LOWORD(lParam) != 0) ::InvalidateRect(window_, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case EM_GETLINECOUNT:
      return LineCount();
    case EM_GETFIRSTVISIBLELINE:
      return first_;
    case WM_SIZE:
      UpdateScrollBars();
      // A resized window may show more lines or width, so the position is clamped again.
      ScrollTo(first_, left_);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted with the text
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const bool vertical = message == WM_VSCROLL;
      // SIF_ALL fetches nTrackPos, the full 32-bit drag position, instead of the 16-bit one in
      // wParam.
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
      ::GetScrollInfo(window_, vertical ? SB_VERT : SB_HORZ, &info);
      // Vertical positions are lines, horizontal ones pixels, one character width per arrow step.
      const int step = vertical ? 1 : charWidth_;
      const int page = vertical ? VisibleLines() : static_cast<int>(info.nPage);
      int position = vertical ? first_ : left_;
      switch (LOWORD(wParam)) {
        case SB_LINEUP:
          position -= step;
          break;
        case SB_LINEDOWN:
          position += step;
          break;
        case SB_PAGEUP:
          position -= page;
          break;
        case SB_PAGEDOWN:
          position += page;
          break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
          position = info.nTrackPos;
          break;
        case SB_TOP:
          position = 0;
          break;
        case SB_BOTTOM:
          // ScrollTo clamps either value to the last reachable position.
          position = vertical ? LineCount() : info.nMax;
          break;
        default:
          break;
      }
      ScrollTo(vertical ? position : first_, vertical ? left_ : position);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // A positive delta scrolls up; a delta of -240 moves first_ down by 6 lines.
      ScrollTo(first_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelLines, left_);
      return 0;
    case WM_GETDLGCODE:
      // The dialog manager passes arrow keys here instead of moving the focus with them.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      const bool control = ::GetKeyState(VK_CONTROL) < 0;
      switch (wParam) {
        case VK_UP:
          ScrollTo(first_ - 1, left_);
          return 0;
        case VK_DOWN:
          ScrollTo(first_ + 1, left_);
          return 0;
        case VK_PRIOR:
          ScrollTo(first_ - VisibleLines(), left_);
          return 0;
        case VK_NEXT:
          ScrollTo(first_ + VisibleLines(), left_);
          return 0;
        case VK_HOME:
          // Home returns to the left edge, Ctrl+Home also to the top; End changes only the line,
          // and only with Ctrl.
          ScrollTo(control ? 0 : first_, 0);
          return 0;
        case VK_END:
          ScrollTo(control ? LineCount() : first_, left_);
          return 0;
        case VK_LEFT:
          ScrollTo(first_, left_ - charWidth_);
          return 0;
        case VK_RIGHT:
          ScrollTo(first_, left_ + charWidth_);
          return 0;
        // Letter virtual-key codes equal their uppercase characters.
        case 'A':
          if (control && LineCount() > 0) {
            anchor_ = 0;
            end_ = LineCount() - 1;
            ::InvalidateRect(window_, nullptr, TRUE);
          }
          return 0;
        case 'C':
          if (control) Copy();
          return 0;
        default:
          break;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      ::SetFocus(window_);
      ::SetCapture(window_);
      // The capture keeps mouse moves arriving while dragging outside the window, where y can be
      // negative, hence the signed cast. A click below the last line clears the selection.
      const int line = LineAt(static_cast<short>(HIWORD(lParam)));
      anchor_ = end_ = line < LineCount() ? line : -1;
      ::InvalidateRect(window_, nullptr, TRUE);
      return 0;
    }
    case WM_MOUSEMOVE:
      if ((wParam & MK_LBUTTON) != 0 && anchor_ >= 0) {
        // Extends the selection to the line under the pointer, clamped to existing lines; above
        // the text it stops at first_, and dragging never scrolls.
        end_ = std::clamp(LineAt(static_cast<short>(HIWORD(lParam))), 0, std::max(LineCount() - 1, 0));
        ::InvalidateRect(window_, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONUP:
      ::ReleaseCapture();
      return 0;
    // The text colour depends on the enabled state.
    case WM_ENABLE:
      ::InvalidateRect(window_, nullptr, TRUE);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

// The object pointer lives at offset 0 of the class's extra bytes; messages before WM_NCCREATE
// find none and go to DefWindowProcW.
LRESULT CALLBACK TextViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<TextViewWindow*>(::GetWindowLongPtrW(window, 0));
  if (message == WM_NCCREATE) {
    view = new TextViewWindow(window);
    ::SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(view));
  }
  if (view == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = view->Handle(message, wParam, lParam);
  // Cleared before the delete so any later message falls back to DefWindowProcW.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, 0, 0);
    delete view;
  }
  return result;
}

}  // namespace

void RegisterTextView() {
  // Runs once per process through the static's initialization; a failed registration is not
  // retried.
  static const bool registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    type.lpfnWndProc = &TextViewProc;
    type.cbWndExtra = sizeof(void*);
    type.hInstance = ::GetModuleHandleW(nullptr);
    type.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    type.lpszClassName = kTextViewClass;
    return ::RegisterClassExW(&type) != 0;
  }();
  (void)registered;
}

// A border, both scroll bars and a tab stop, so the view can be focused and scrolled from the
// keyboard.
ControlSpec TextView(int id, Rect at) {
  ControlSpec c;
  c.id = id;
  c.className = kTextViewClass;
  c.style = WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;
  c.at = at;
  return c;
}

}  // namespace ui::win32
