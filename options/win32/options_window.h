#pragma once
// The options tool's Win32 window: the fast transport switch, "Save" (the default button, with the
// administrator shield on the system version that asks for it), "Exit" and "&Help". Exit, the
// close box and Escape are all the dialog's Cancel, which runs the dialog logic's Exit (a question
// before a change) and closes. The About item is in the system menu.
#include "options/options_dialog.h"
#include "ui/win32/dialog.h"
#include "ui/win32/prompts.h"

namespace options::win32 {

// Control numbers of the window.
inline constexpr int kFastTransportList = 1000;
inline constexpr int kSaveButton = IDOK;
inline constexpr int kExitButton = IDCANCEL;
inline constexpr int kHelpButton = 57670;  // the Help command

// The window's layout in dialog units.
ui::win32::DialogTemplate OptionsLayout();

class OptionsWindow : public ui::win32::Dialog {
 public:
  // `dialog` must have been initialised; `prompts`, when given, get the window as their owner while
  // it is open.
  explicit OptionsWindow(OptionsDialog& dialog, ui::win32::Win32Prompts* prompts = nullptr);

 protected:
  bool OnInit() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  OptionsDialog& dialog_;
  ui::win32::Win32Prompts* prompts_;
};

}  // namespace options::win32
