/*
 * Builds the tidier's Win32 window and connects it to the dialog logic. TidierLayout gives the
 * controls' positions in dialog units, and the constructor passes that layout to Dialog. OnInit
 * then binds the two text boxes, the vendor list and the Make Changes button to the TidierDialog
 * models, and sets their colours, enabled state and keyboard focus. The prompts are owned by the
 * window's handle only from OnInit until OnDestroy.
 */
#include "tidier_window.h"

#include "tidier/texts.h"
#include "ui/win32/resource_ids.h"

namespace tidier::win32 {

using namespace ui::win32;

COLORREF CurrentBoxBackground(bool problems) {
  return problems ? Colour(255, 255, 128) : Colour(255, 255, 255);
}

DialogTemplate TidierLayout() {
  DialogTemplate t(kWindowTitle, 503, 162);
  t.Add(Label(kCurrentLabel, {10, 7, 291, 8}));
  t.Add(ReadOnlyText(kCurrentBox, {7, 19, 489, 37}, true, true));
  t.Add(Label(kProposedLabel, {8, 65, 291, 8}));
  t.Add(ReadOnlyText(kProposedBox, {7, 76, 489, 38}, true, true));
  t.Add(Label(kVendorLabel, {104, 123, 93, 8}));
  t.Add(DropDownList(kVendorList, {203, 120, 197, 91}));
  t.Add(PushButton(kMakeChangesButton, kMakeChanges, {145, 141, 97, 14}, true));
  t.Add(PushButton(kCancelButton, kCancel, {260, 141, 97, 14}));
  return t;
}

TidierWindow::TidierWindow(TidierDialog& dialog, Win32Prompts* prompts)
    : Dialog(TidierLayout()), dialog_(dialog), prompts_(prompts) {
  SetIcon(KV_PROGRAM_ICON);
  SetAbout({kAboutMenuItem, kAboutTitle, kAboutText, KV_PROGRAM_ICON});
}

bool TidierWindow::OnInit() {
  // Prompts shown while the window is open get it as their owner. OnDestroy clears this, so the
  // prompts never keep a handle that no longer exists.
  if (prompts_ != nullptr) prompts_->SetOwner(Handle());
  for (int id : {kCurrentBox, kProposedBox, kVendorList}) UseDisplayFont(Handle(), id);
  // The background is chosen once, from Problems() as it stands when the window opens.
  SetColours(kCurrentBox, CurrentBoxBackground(dialog_.Problems()), Colour(0, 0, 0));
  SetColours(kProposedBox, Colour(255, 255, 255), Colour(0, 0, 0));
  // The boxes hold a short text that is replaced, never appended to: shown from its first line,
  // where the section name stands.
  BindTextBox(Item(kCurrentBox), dialog_.CurrentBox(), Views());
  BindTextBox(Item(kProposedBox), dialog_.ProposedBox(), Views());
  // After the logic reacts to the new vendor, RefreshNow updates the bound views right away
  // instead of leaving that to a later refresh.
  BindChoiceList(Item(kVendorList), dialog_.Vendors(), Views(), [this](int) {
    dialog_.VendorSelectionChanged();
    Views().RefreshNow();
  });
  BindButton(Item(kMakeChangesButton), dialog_.MakeChangesButton(), Views());
  // When CanChange() is false, the boxes and the list are disabled and focus goes to Cancel
  // instead (see the Focus call below).
  for (int id : {kCurrentBox, kProposedBox, kVendorList}) ::EnableWindow(Item(id), dialog_.CanChange());
  ShowShield(Item(kMakeChangesButton), dialog_.ShowShield());
  // MakeChanges runs to completion before the window closes with IDOK.
  Views().OnCommand(kMakeChangesButton, BN_CLICKED, [this] {
    dialog_.MakeChanges();
    Close(IDOK);
  });
  // The keyboard starts on the vendor list (the text boxes would open with their text selected).
  Focus(dialog_.CanChange() ? kVendorList : kCancelButton);
  return false;
}

void TidierWindow::OnDestroy() {
  if (prompts_ != nullptr) prompts_->SetOwner(nullptr);
}

}  // namespace tidier::win32
