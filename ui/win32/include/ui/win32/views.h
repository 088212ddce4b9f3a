#pragma once
// Win32 views of the window-layer models (ui/). Worker threads only ever write models; a window's
// ViewSet copies what changed into the controls on the window thread, from the dialog's refresh
// timer (about 20 Hz) or at once after a command, so a flood of bus messages costs one update of a
// control, not a window call per message. Every function here runs on the window thread.
//
// How to use it (inside a ui::win32::Dialog, which owns a ViewSet and its timer, dialog.h):
//
//   BindTextDisplay(Item(1007), logic.StatusWindow(), Views());     // appends only what is new
//   BindChoiceList(Item(1004), logic.Vendors(), Views(), [&](int) { logic.VendorSelectionChanged(); });
//   BindButton(Item(1009), logic.RunTestButton(), Views());         // text and enabled state
//   Views().OnCommand(1009, BN_CLICKED, [&] { RunTest(); });       // a user's click
//
// A choice list follows the user through CBN_SELCHANGE, as a click or the keyboard sends it: the
// model takes the new selection first, then `onUserSelect` runs. Tests drive it the same way
// (CB_SETCURSEL, then WM_COMMAND with CBN_SELCHANGE to the dialog).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/choice_list.h"
#include "ui/controls.h"
#include "ui/text_display.h"

namespace ui::win32 {

// The refreshes of one window's views and the handlers of its controls' notifications.
class ViewSet {
 public:
  void AddRefresh(std::function<void()> refresh);
  // Runs every refresh now (the timer does it too).
  void RefreshNow();
  // `handler` runs when control `id` sends notification `code` (BN_CLICKED, CBN_SELCHANGE, ...).
  // A later handler for the same pair replaces the earlier one.
  void OnCommand(int id, int code, std::function<void()> handler);
  // From the dialog's WM_COMMAND: true when a handler ran.
  bool Dispatch(int id, int code);

 private:
  std::vector<std::function<void()>> refreshes_;
  std::map<std::pair<int, int>, std::function<void()>> handlers_;
};

// Whether a control sits on a page that is hidden (a child window without WS_VISIBLE between it
// and its top-level window, such as the page of another tab). Displays and grids there are not
// refreshed until the page is shown again: a busy bus costs them nothing meanwhile, and the
// window refreshes its views right after showing a page, so the page's first paint is current.
bool OnHiddenPage(HWND control);

// A read-only edit field or a text display view (text_display_view.h) shows a text display: appended text is
// appended to the control (which keeps its own copy, so a display of tens of thousands of lines is
// not copied on every refresh), a replaced text replaces it; after a change the control scrolls to
// its last line. An edit field gets "\r\n" line ends (a lone "\n" is shown as one too). Displays
// fed by bus traffic belong in a text display view, which appends at any rate. Not refreshed while on a
// hidden page (OnHiddenPage).
void BindTextDisplay(HWND edit, const TextDisplayModel& model, ViewSet& views);
// The same for a field that shows a short text from its first line (a text that is replaced, not
// appended to).
void BindTextBox(HWND edit, const TextDisplayModel& model, ViewSet& views);

// A drop-down list shows the model's entries and selection; its opened list is wide enough for the
// longest entry.
void BindChoiceList(HWND combo, ChoiceListModel& model, ViewSet& views,
                    std::function<void(int)> onUserSelect = {});
// A button shows the model's text and enabled state.
void BindButton(HWND button, const ButtonModel& model, ViewSet& views);
// A check box shows the model's text and tick; a click only tells the program (register a
// BN_CLICKED handler), which then sets the model.
void BindCheck(HWND check, const CheckModel& model, ViewSet& views);
void BindProgress(HWND progress, const ProgressModel& model, ViewSet& views);

// Text of a window or control in UTF-8, and setting it from UTF-8.
std::string TextOf(HWND window);
void SetText(HWND window, std::string_view text);

// "\n" not preceded by "\r" becomes "\r\n" (what an edit field shows as a line end); `lastChar` is
// the character before `text` (0 at the start), so pieces of one text convert as the whole would.
std::wstring EditFieldText(std::string_view text, char lastChar = 0);

}  // namespace ui::win32
