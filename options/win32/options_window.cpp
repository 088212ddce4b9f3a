/*
 * Lays out the fast transport window and ties its controls to the OptionsDialog it is given. The
 * drop-down mirrors the dialog's choice list, Save and Help call the dialog's methods, and Cancel
 * runs Exit before closing. From OnInit to OnDestroy the prompts, when given, take the window as
 * their owner.
 */
#include "options_window.h"

#include "options/texts.h"
#include "ui/win32/resource_ids.h"

namespace options::win32 {

using namespace ui::win32;

DialogTemplate OptionsLayout() {
  DialogTemplate t(kWindowTitle, 214, 62);
  t.Add(Label(kFastTransportLabel, {15, 15, 99, 8}));
  t.Add(DropDownList(kFastTransportList, {120, 14, 75, 100}));
  // The true flag makes Save the default button, the one Enter presses.
  t.Add(PushButton(kSaveButton, kSave, {29, 41, 50, 14}, true));
  t.Add(PushButton(kExitButton, kExit, {89, 41, 50, 14}));
  t.Add(PushButton(kHelpButton, kHelp, {149, 41, 50, 14}));
  return t;
}

OptionsWindow::OptionsWindow(OptionsDialog& dialog, Win32Prompts* prompts)
    : Dialog(OptionsLayout()), dialog_(dialog), prompts_(prompts) {
  SetIcon(KV_PROGRAM_ICON);
  SetAbout({kAboutMenuItem, kAboutTitle, kAboutText, KV_PROGRAM_ICON});
}

bool OptionsWindow::OnInit() {
  if (prompts_ != nullptr) prompts_->SetOwner(Handle());
  BindChoiceList(Item(kFastTransportList), dialog_.FastTransport(), Views());
  ShowShield(Item(kSaveButton), dialog_.ShowShield());
  Views().OnCommand(kSaveButton, BN_CLICKED, [this] {
    dialog_.Save();
    Views().RefreshNow();
  });
  Views().OnCommand(kHelpButton, BN_CLICKED, [this] { dialog_.Help(); });
  return true;
}

void OptionsWindow::OnCancel() {
  dialog_.Exit();
  Close(IDCANCEL);
}

void OptionsWindow::OnDestroy() {
  if (prompts_ != nullptr) prompts_->SetOwner(nullptr);
}

}  // namespace options::win32
