#pragma once
// A read-only, scrolling text display that paints only the lines in view, for displays fed by bus
// traffic (LCT's status and data windows; message displays). An edit field lays out every line it
// is given (under Wine about 90 microseconds a line, so a bus of 20,000 messages a second would
// hold the window thread for most of each second); this view only notes where each line starts,
// so appending costs what is appended and a repaint costs the lines on screen.
//
// How to use it: put TextView(id, at) in a template (the class registers itself with the first
// Dialog), then BindTextDisplay(Item(id), model, Views()) as for an edit field (views.h). It takes
// WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH (line ends "\r\n", as an edit field gives them),
// WM_SETFONT, WM_GETFONT, EM_GETLINECOUNT (the lines shown; a text's final line end opens no
// further line) and EM_GETFIRSTVISIBLELINE; kTextViewAppend appends. Its colours come from its
// dialog's WM_CTLCOLORSTATIC answer, as a read-only edit field's do. The user scrolls with the
// bars, the wheel and the keys, selects whole lines with the mouse (Ctrl+A all of them) and copies
// them with Ctrl+C.
#include <windows.h>

#include "ui/win32/dialog_template.h"

namespace ui::win32 {

inline constexpr wchar_t kTextViewClass[] = L"KvTextView";
// Appends the UTF-16 text lParam points to (a NUL-terminated string; "\r" is dropped, "\n" ends a
// line) and scrolls to the last line.
inline constexpr UINT kTextViewAppend = WM_USER + 0x300;

// Registers the window class once for the process (the Dialog constructor does it).
void RegisterTextView();

// A text view with a border and both scroll bars.
ControlSpec TextView(int id, Rect at);

}  // namespace ui::win32
