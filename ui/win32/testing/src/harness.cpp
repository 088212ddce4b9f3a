/*
 * Drives and inspects real Win32 dialogs from tests on the calling thread. PumpPending and
 * PumpUntil run the thread's message loop, and they pass messages for dialog-class windows through
 * IsDialogMessageW. The input helpers send or post the messages a user's action would raise, and
 * the readers turn classes, combo entries, positions in dialog units, control colours and
 * message-box contents into values to compare. ModalWatcher records the thread's existing windows,
 * then a thread timer, found through a thread-local map, makes Check offer each new visible window
 * to a callback. A watcher must exist before the call that opens a modal window, because that call
 * returns only once the window closes.
 */
#include "ui/win32/testing/harness.h"

#include <map>

#include "platform/wide_text.h"

namespace ui::win32::testing {
namespace {

using platform::win32::Narrow;

// The message box's text field, as both Windows and Wine number it.
constexpr int kMessageBoxText = 0xFFFF;

// EnumThreadWindows callback: it appends each window to the vector passed in `list`, and returning
// TRUE keeps the enumeration going.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> ThreadWindows() {
  std::vector<HWND> windows;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// Keyed by timer id, because a window-less timer's callback is given only the id. It is per thread
// because such a timer fires on the thread that set it, inside whatever message loop runs there.
thread_local std::map<UINT_PTR, ModalWatcher*> watchers;

// Dispatched from any loop on this thread, including a modal box's own loop. An id whose watcher
// is gone has no entry and is ignored.
void CALLBACK WatcherTick(HWND, UINT, UINT_PTR timer, DWORD) {
  const auto it = watchers.find(timer);
  if (it != watchers.end()) it->second->Check();
}

Pixels FromRect(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

void PumpPending() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    // For dialog-class roots, IsDialogMessageW handles keys such as Tab and Enter. When it takes a
    // message, that message has already been dispatched and must not be dispatched again.
    if (root != nullptr && ClassOf(root) == "#32770" && ::IsDialogMessageW(root, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// It pumps before testing `done`, so a condition that is already true returns true even with a
// zero timeout. Each wait lasts at most 5 ms, so `done` is polled about that often when no
// messages arrive.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    PumpPending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    // Wakes for the next message, or after a while to look at `done` again.
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// A missing, disabled or hidden button gets nothing and returns false. BM_CLICK is sent rather
// than posted, so the button's handler has run before this returns true.
bool Click(HWND dialog, int id) {
  HWND button = ::GetDlgItem(dialog, id);
  if (button == nullptr || !::IsWindowEnabled(button) || !::IsWindowVisible(button)) return false;
  ::SendMessageW(button, BM_CLICK, 0, 0);
  return true;
}

// CB_SETCURSEL does not notify the parent, so the dialog is then sent the three notifications a
// pick raises, each with the combo as sender.
void Choose(HWND dialog, int id, int index) {
  HWND combo = ::GetDlgItem(dialog, id);
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  for (int code : {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE})
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(combo));
}

void SystemCommand(HWND window, UINT command) {
  ::SendMessageW(window, WM_SYSCOMMAND, command, 0);
}

// The lParam values follow the keystroke layout: repeat count 1, and on key-up bits 30 and 31 are
// set. Pumping after posting lets IsDialogMessageW see both keys.
void PressKey(HWND dialog, WPARAM key) {
  HWND focus = ::GetFocus();
  HWND target = focus != nullptr && ::IsChild(dialog, focus) ? focus : dialog;
  ::PostMessageW(target, WM_KEYDOWN, key, 1);
  ::PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
  PumpPending();
}

// GetClassNameW returns 0 on failure, so an invalid window gives an empty string.
std::string ClassOf(HWND window) {
  wchar_t name[256] = {};
  const int length = ::GetClassNameW(window, name, 256);
  return Narrow(std::wstring_view(name, static_cast<std::size_t>(length > 0 ? length : 0)));
}

// CB_GETLBTEXTLEN leaves out the terminating null, so the buffer gets one extra character and is
// trimmed after the copy. For example, "apple" has length 5, gets a 6-character buffer, and is
// resized back to 5.
std::vector<std::string> EntriesOf(HWND combo) {
  std::vector<std::string> entries;
  const auto count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    entries.push_back(Narrow(text));
  }
  return entries;
}

std::string SelectedTextOf(HWND combo) {
  const auto selected = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL returns CB_ERR (-1) when nothing is selected.
  if (selected < 0) return {};
  return EntriesOf(combo)[static_cast<std::size_t>(selected)];
}

std::string Describe(const Pixels& p) {
  return "(" + std::to_string(p.left) + ", " + std::to_string(p.top) + ")-(" + std::to_string(p.right) +
         ", " + std::to_string(p.bottom) + ")";
}

// The window rectangle is in screen coordinates; its two corners are mapped, as POINTs, into the
// parent's client coordinates.
Pixels PlaceOf(HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return FromRect(r);
}

// Returns an empty string when the control is where `dialogUnits` puts it.
std::string PlaceMismatch(HWND dialog, int id, const Rect& dialogUnits) {
  HWND control = ::GetDlgItem(dialog, id);
  if (control == nullptr) return "no control " + std::to_string(id);
  Pixels place = PlaceOf(control);
  const Pixels wanted = DialogUnitsToPixels(dialog, dialogUnits);
  // A combo box's window is only as tall as its closed field, while its template height also
  // covers the dropped list, so the bottom edge is not compared.
  if (ClassOf(control) == "ComboBox") place.bottom = wanted.bottom;
  if (place == wanted) return {};
  return "control " + std::to_string(id) + " at " + Describe(place) + ", not " + Describe(wanted);
}

Pixels ClientOf(HWND dialog) {
  RECT r{};
  ::GetClientRect(dialog, &r);
  return FromRect(r);
}

Pixels DialogUnitsToPixels(HWND dialog, const Rect& d) {
  // The dialog manager maps a control's origin and its size each on its own (so the right edge
  // is the mapped left plus the mapped width, which may differ by a pixel from the mapped right).
  RECT origin{d.x, d.y, 0, 0};
  RECT size{0, 0, d.width, d.height};
  ::MapDialogRect(dialog, &origin);
  ::MapDialogRect(dialog, &size);
  return {origin.left, origin.top, origin.left + size.right, origin.top + size.bottom};
}

// Collects one line per difference, so an empty result means every control matched. A class
// mismatch does not stop the text and position checks for that control.
std::vector<std::string> LayoutMismatches(HWND dialog, const std::vector<ExpectedControl>& expected) {
  std::vector<std::string> problems;
  for (const ExpectedControl& e : expected) {
    HWND control = nullptr;
    if (e.id >= 0) {
      control = ::GetDlgItem(dialog, e.id);
    } else {
      // A negative id means the control is found by class and text. With no break, the last
      // matching child is the one used.
      for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == e.className && TextOf(child) == e.text) control = child;
      }
    }
    const std::string name = e.id >= 0 ? std::to_string(e.id) : "\"" + e.text + "\"";
    if (control == nullptr) {
      problems.push_back("no control " + name);
      continue;
    }
    if (ClassOf(control) != e.className) problems.push_back(name + " is a " + ClassOf(control));
    // A picture's text names its image resource.
    const LONG type = ::GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
    const bool picture = ClassOf(control) == "Static" && (type == SS_BITMAP || type == SS_ICON);
    if (!picture && TextOf(control) != e.text)
      problems.push_back(name + " reads \"" + TextOf(control) + "\"");
    Pixels place = PlaceOf(control);
    const Pixels wanted = DialogUnitsToPixels(dialog, e.at);
    if (ClassOf(control) == "ComboBox") place.bottom = wanted.bottom;  // as in PlaceMismatch
    if (!(place == wanted)) problems.push_back(name + " at " + Describe(place) + ", not " + Describe(wanted));
  }
  return problems;
}

AboutSeen OpenAbout(HWND window) {
  AboutSeen seen;
  HMENU menu = ::GetSystemMenu(window, FALSE);
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // Only the item whose command id is 16 (the command sent below) is read, and the item just
    // above it is tested for a separator.
    if (::GetMenuItemID(menu, i) != 16) continue;
    wchar_t item[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), item, 256, MF_BYPOSITION);
    seen.menuItem = Narrow(item);
    seen.separatorBefore =
        i > 0 && (::GetMenuState(menu, static_cast<UINT>(i - 1), MF_BYPOSITION) & MF_SEPARATOR) != 0;
  }
  // Built before the command so the box counts as new. SystemCommand blocks in the box's modal
  // loop, where the watcher's timer runs this lambda; the lambda reads the box and posts IDOK, and
  // only then does SystemCommand return.
  ModalWatcher watcher([&](HWND box) {
    seen.title = TextOf(box);
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      const std::string type = ClassOf(child);
      const LONG style = ::GetWindowLongW(child, GWL_STYLE);
      if (type == "Button") seen.button = TextOf(child);
      if (type == "Static" && (style & SS_TYPEMASK) == SS_ICON)
        seen.icon = ::SendMessageW(child, STM_GETICON, 0, 0) != 0;
      // textFits compares the text's width, measured in the field's own font, with the field's
      // client width.
      if (type == "Static" && (style & SS_TYPEMASK) == SS_LEFT) {
        seen.text = TextOf(child);
        HDC dc = ::GetDC(child);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)));
        const std::wstring wide = platform::win32::Widen(seen.text);
        SIZE needed{};
        ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &needed);
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        RECT field{};
        ::GetClientRect(child, &field);
        seen.textFits = needed.cx <= field.right;
      }
    }
    PressButton(box, IDOK);
    return true;
  });
  SystemCommand(window, 16);
  return seen;
}

// Asks the dialog for the colours Windows would request while painting. An enabled, writable edit
// gets WM_CTLCOLOREDIT, and anything else gets WM_CTLCOLORSTATIC. The handler sets colours on a
// scratch memory DC, and they are read back from it.
Painted PaintedColours(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  const bool editable = ClassOf(control) == "Edit" &&
                        (::GetWindowLongW(control, GWL_STYLE) & ES_READONLY) == 0 &&
                        ::IsWindowEnabled(control);
  HDC dc = ::CreateCompatibleDC(nullptr);
  const auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessageW(dialog, editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(control)));
  Painted painted;
  painted.background = ::GetBkColor(dc);
  painted.text = ::GetTextColor(dc);
  LOGBRUSH info{};
  if (brush != nullptr && ::GetObjectW(brush, sizeof info, &info) != 0) painted.brush = info.lbColor;
  ::DeleteDC(dc);
  return painted;
}

MessageBoxSeen ReadMessageBox(HWND box) {
  MessageBoxSeen seen;
  seen.title = TextOf(box);
  if (HWND text = ::GetDlgItem(box, kMessageBoxText)) seen.text = TextOf(text);
  for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    const std::string type = ClassOf(child);
    const LONG style = ::GetWindowLongW(child, GWL_STYLE);
    // Buttons are listed in child order, and hidden children are skipped.
    if (type == "Button") seen.buttons.push_back(::GetDlgCtrlID(child));
    if (type == "Static" && (style & SS_TYPEMASK) == SS_ICON && ::SendMessageW(child, STM_GETICON, 0, 0) != 0)
      seen.icon = true;
  }
  return seen;
}

// Posted rather than sent, so inside a watcher tick the box acts on it from its own loop after the
// tick returns.
void PressButton(HWND box, int id) {
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(box, id)));
}

ModalWatcher::ModalWatcher(std::function<bool(HWND)> answer, std::chrono::milliseconds period)
    : answer_(std::move(answer)) {
  // Windows that already exist are marked known, so only windows appearing later are answered.
  for (HWND window : ThreadWindows()) known_.insert(window);
  timer_ = ::SetTimer(nullptr, 0, static_cast<UINT>(period.count()), &WatcherTick);
  watchers[timer_] = this;
}

ModalWatcher::~ModalWatcher() {
  ::KillTimer(nullptr, timer_);
  watchers.erase(timer_);
}

void ModalWatcher::Check() {
  // `busy_` stops a tick that is dispatched while answer_ pumps messages from starting a second
  // pass.
  if (busy_) return;
  busy_ = true;
  for (HWND window : ThreadWindows()) {
    // Hidden windows are not marked known, so a window that shows later is still offered. A
    // visible window is offered once, and taken_ counts the ones accepted.
    if (known_.count(window) != 0 || !::IsWindowVisible(window)) continue;
    known_.insert(window);
    if (answer_(window)) ++taken_;
  }
  busy_ = false;
}

}  // namespace ui::win32::testing
