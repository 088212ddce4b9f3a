#pragma once
// The repair tool's Win32 window: the current and the proposed [RP1210Support] text one above the
// other, the vendor to bring to the front, "Make Changes" (the default button) and "Cancel". It
// shows the dialog logic's models and forwards the user's choices; the close box and Escape
// cancel. The About item is in the system menu.
#include "tidier/tidier_dialog.h"
#include "ui/win32/dialog.h"
#include "ui/win32/prompts.h"

namespace tidier::win32 {

// Control numbers of the window.
inline constexpr int kCurrentBox = 1008;
inline constexpr int kProposedBox = 1013;
inline constexpr int kVendorList = 1000;
inline constexpr int kMakeChangesButton = 1001;
inline constexpr int kCancelButton = IDCANCEL;

// The current box's background when the proposal fixes something (light yellow), else white.
COLORREF CurrentBoxBackground(bool problems);

// The window's layout in dialog units.
ui::win32::DialogTemplate TidierLayout();

class TidierWindow : public ui::win32::Dialog {
 public:
  // `dialog` must have been initialised; `prompts`, when given, get the window as their owner while
  // it is open.
  explicit TidierWindow(TidierDialog& dialog, ui::win32::Win32Prompts* prompts = nullptr);

 protected:
  bool OnInit() override;
  void OnDestroy() override;

 private:
  TidierDialog& dialog_;
  ui::win32::Win32Prompts* prompts_;
};

}  // namespace tidier::win32
