#pragma once
// A read-only, scrolling text display that paints only the lines in view, for displays fed by bus
// traffic: the Win32 twin of ui::qt::TextDisplayView. An edit field lays its whole text out again
// whenever the text is replaced, and a display that starts over many times a second under a busy
// bus (the 50,000-character rule) then kept the window thread busy for a quarter of its time and
// stalled it for up to a second under Wine. Here replacing the text costs one scan of it for its
// line starts, in a fixed-pitch font whose rows are cut by counting characters, never measuring.
//
// It looks like a read-only multi-line edit field with a vertical scroll bar, scrolled to the last
// line after every change; long lines wrap at the right edge, or (unwrapped) run past it to a
// horizontal scroll bar. Its colours are its dialog's answer to WM_CTLCOLOREDIT (black on white
// unless the dialog chooses others; grey text while disabled). Whole lines can be selected with
// the mouse and copied with Ctrl+C or the context menu (Ctrl+A selects all). As an edit field it
// takes WM_SETFONT and WM_SETTEXT, and answers WM_GETTEXT (with "\r\n" line ends),
// EM_GETLINECOUNT (the rows shown) and EM_GETFIRSTVISIBLELINE.
//
// How to use it:
//
//   t.Add(TextDisplay(1006, {10, 113, 470, 65}));                 // the dialog's layout
//   UseDisplayFont(Handle(), 1006);                               // in OnInit
//   BindTextDisplayView(Item(1006), models.Display(...), Views());
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/text_display.h"
#include "ui/win32/dialog_template.h"
#include "ui/win32/views.h"

namespace ui::win32 {

// The control in a dialog template (its window class is registered here). Unwrapped, a long line
// runs past the right edge and a horizontal scroll bar reaches it.
ControlSpec TextDisplay(int id, Rect at, bool wrap = true);

class TextDisplayView {
 public:
  // The view of a window of the class TextDisplay() creates; nullptr for any other window.
  static TextDisplayView* Of(HWND window);

  // Replaces the text (UTF-8; "\r\n" and "\n" both end a line) and scrolls to its last line.
  void SetText(std::string_view text);
  // Adds `text` at the end (continuing a last line that had no line end) and scrolls to the last
  // line; costs only what is added. The selection stays.
  void AppendText(std::string_view text);
  // The text with "\r\n" line ends.
  std::wstring Text() const;
  // Rows shown (lines, or their wrapped pieces) and the first one in view.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int FirstVisibleRow() const { return first_; }
  // Selection of whole rows, for copying.
  void SelectAll();
  std::wstring SelectedText() const;

 private:
  struct Line {
    std::size_t offset;
    std::size_t length;
  };
  explicit TextDisplayView(HWND window) : window_(window) {}
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  friend void RegisterTextDisplayClass();

  void AppendWide(std::wstring_view text);
  void AddLines(std::size_t from, bool withRows);
  void AddRows(const Line& line);
  bool Wraps() const;  // as the window's style says
  int VisibleColumns() const;
  void Relayout();
  void Measure();
  int VisibleRows() const;
  void ScrollTo(int first);
  void ScrollToEnd();
  void ScrollAcross(int left);  // unwrapped only
  // A scroll bar's thumb as drawn, in pixels along a track (none: -1).
  struct Thumb {
    int size = -1;
    int offset = -1;
    bool operator==(const Thumb&) const = default;
  };
  // Sets a scroll bar (SB_VERT or SB_HORZ) of `track` pixels; `shown` is its thumb as last drawn.
  void SetBar(int bar, int track, int count, int visible, int position, Thumb& shown);
  int RowAt(int y) const;
  std::wstring RowText(int row) const;  // tabs expanded
  void Paint(HDC dc, const RECT& area) const;
  void Copy() const;
  void ShowMenu(POINT at);

  HWND window_;
  HFONT font_ = nullptr;
  int rowHeight_ = 16;
  int columnWidth_ = 8;
  int wrapColumns_ = 1;
  bool wraps_ = true;
  int widest_ = 0;               // unwrapped: the longest line, in columns
  int left_ = 0;                 // unwrapped: columns scrolled to the right
  Thumb verticalThumb_{-2, -2};  // as last drawn; not drawn yet
  Thumb horizontalThumb_{-2, -2};
  std::wstring text_;          // without carriage returns
  std::vector<Line> logical_;  // the text's lines
  std::vector<Line> rows_;     // their pieces as wrapped
  int first_ = 0;              // the first row in view
  int anchor_ = -1;            // selected rows: from anchor_ to end_, either way round
  int end_ = -1;
};

// Shows a text display model in a TextDisplayView: what was appended since the last refresh is
// appended, a replaced text replaces it. Not refreshed while on a hidden page (OnHiddenPage).
void BindTextDisplayView(HWND view, const TextDisplayModel& model, ViewSet& views);

}  // namespace ui::win32
