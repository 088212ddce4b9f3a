#pragma once
// Driving a real Win32 dialog in-process from a test, with the messages a user's actions send,
// and reading back what the window shows. Everything runs on the test's thread, which owns the
// windows; modal boxes that open meanwhile are answered from a thread timer (ModalWatcher), as
// their modal loops dispatch it.
//
// How to use it:
//
//   MyWindow window(logic);
//   window.Create();                                   // modeless, so the test keeps the thread
//   Click(window.Handle(), 1009);                      // BM_CLICK, answered before it returns
//   Choose(window.Handle(), 1004, 2);                  // CB_SETCURSEL + CBN_SELCHANGE
//   ASSERT_TRUE(PumpUntil([&] { return !logic.TestRunning(); }));
//   EXPECT_EQ(TextOf(window.Item(1007)), "...");
//   EXPECT_EQ(PlaceOf(window.Item(1009)), DialogUnitsToPixels(window.Handle(), {265, 11, 50, 14}));
//
//   ModalWatcher watcher([](HWND box) {                // a message box or a modal dialog
//     seen = ReadMessageBox(box);
//     PressButton(box, IDOK);
//     return true;
//   });
//
// The windows need a display: under Wine, an X server (scripts/test-windows starts one).
#include <windows.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ui/geometry.h"
#include "ui/win32/views.h"

namespace ui::win32::testing {

using namespace std::chrono_literals;

// Dispatches the thread's pending window messages; keys go through the dialog manager
// (IsDialogMessage) as in a modal dialog's loop, so Enter presses the default button and Escape
// cancels.
void PumpPending();
// Dispatches window messages until `done` holds; false when `timeout` passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s);

// A click on button `id` of `dialog` (BM_CLICK); returns after the dialog handled it. False, and
// nothing sent, when the button is disabled or hidden: a user cannot click it (Wine's buttons take
// BM_CLICK even then).
bool Click(HWND dialog, int id);
// The user's pick of entry `index` of drop-down list `id`: the selection changes, then the list
// tells its dialog (CBN_SELCHANGE, CBN_SELENDOK) as a click on an opened list does.
void Choose(HWND dialog, int id, int index);
// The system menu's command `command` (WM_SYSCOMMAND): the About item, SC_CLOSE (the close box).
void SystemCommand(HWND window, UINT command);
// A key pressed and released (VK_RETURN, VK_ESCAPE, VK_DOWN, ...) where the focus is, handled as
// the dialog manager handles it.
void PressKey(HWND dialog, WPARAM key);

// Window class ("Button", "Edit", "ComboBox", "#32770", ...) in UTF-8; a window's text is
// ui::win32::TextOf (views.h).
std::string ClassOf(HWND window);
// The entries of a drop-down list, and the selected one (empty when none).
std::vector<std::string> EntriesOf(HWND combo);
std::string SelectedTextOf(HWND combo);

// A rectangle in pixels.
struct Pixels {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const Pixels&, const Pixels&) = default;
};
std::string Describe(const Pixels& p);
// Where a control is, in its parent's client coordinates.
Pixels PlaceOf(HWND control);
// Whether control `id` of `dialog` stands where `dialogUnits` puts it (MapDialogRect); empty when
// it does, else what differs. A drop-down list's height in a layout includes its opened list, whose
// height is the system's to choose: only its left, top and right are compared.
std::string PlaceMismatch(HWND dialog, int id, const Rect& dialogUnits);
// The client area of a dialog: what its layout's size maps to.
Pixels ClientOf(HWND dialog);
// A rectangle in dialog units of `dialog`, in pixels, as the dialog manager places a control there
// (MapDialogRect of its origin and of its size).
Pixels DialogUnitsToPixels(HWND dialog, const Rect& dialogUnits);

// A control as a window's layout gives it. `id` -1: a control the program does not address (a
// label), found by its class and text.
struct ExpectedControl {
  int id = -1;
  std::string className;
  std::string text;
  Rect at;  // dialog units
};
// One line for each expected control that is missing or differs in class, text (not for pictures,
// whose text names their image) or place (PlaceMismatch); empty when the window is as laid out.
std::vector<std::string> LayoutMismatches(HWND dialog, const std::vector<ExpectedControl>& expected);

// The About item of a window's system menu and the box it opens (answered with OK).
struct AboutSeen {
  std::string menuItem;          // the item with command 16 ("" when there is none)
  bool separatorBefore = false;  // a separator stands before it
  std::string title;
  std::string text;
  std::string button;
  bool icon = false;      // the box shows an icon
  bool textFits = false;  // the text fits its field
};
AboutSeen OpenAbout(HWND window);

// The colours a dialog has a control drawn with (its WM_CTLCOLOR* answer).
struct Painted {
  COLORREF background = 0;
  COLORREF text = 0;
  COLORREF brush = 0;
  bool own = false;  // false: the dialog left the control to the system's colours
};
Painted PaintedColours(HWND dialog, int id);

// What a message box shows.
struct MessageBoxSeen {
  std::string title;
  std::string text;
  std::vector<int> buttons;  // IDOK, IDCANCEL, IDYES, IDNO, in the box's order
  bool icon = false;
};
MessageBoxSeen ReadMessageBox(HWND box);
// Presses the button `id` of a box or modal dialog.
void PressButton(HWND box, int id);

// Calls `answer` for each top-level window of this thread that appears while the watcher lives
// (a message box, the About box, a modal dialog), once per window, from a thread timer that the
// open windows' modal loops dispatch. `answer` returns true when it took the window. Windows that
// are already open when the watcher starts are left alone.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<bool(HWND)> answer, std::chrono::milliseconds period = 10ms);
  ~ModalWatcher();
  ModalWatcher(const ModalWatcher&) = delete;
  ModalWatcher& operator=(const ModalWatcher&) = delete;

  int Taken() const { return taken_; }
  void Check();

 private:
  std::function<bool(HWND)> answer_;
  std::set<HWND> known_;
  UINT_PTR timer_ = 0;
  int taken_ = 0;
  bool busy_ = false;
};

}  // namespace ui::win32::testing
