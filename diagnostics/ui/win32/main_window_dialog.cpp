/*
 * Hosts the four page dialogs inside a tab control in the main window and routes its two buttons
 * to MainWindow. The pages are built in the constructor, but the tabs and command handlers exist
 * only from OnInit, once the window handle is there. Every way out goes through Exit, which runs
 * the window's exit steps under a wait cursor and only then closes.
 */
#include "main_window_dialog.h"

#include "diagui/texts.h"
#include "layouts.h"
#include "ui/win32/resource_ids.h"

namespace diagui::win32 {

using namespace ui::win32;

MainWindowDialog::MainWindowDialog(MainWindow& window, Win32Prompts* prompts)
    : Dialog(MainWindowLayout()),
      window_(window),
      prompts_(prompts),
      connection_(window.Connection(), window.Models()),
      j1939_(window.J1939(), window.Models()),
      j1587_(window.J1587(), window.Models()),
      truckData_(window.Models()) {
  SetIcon(KV_PROGRAM_ICON);
  SetAbout({kAboutMenuItem, kAboutTitle, kAboutText, KV_PROGRAM_ICON});
}

bool MainWindowDialog::OnInit() {
  // While the window is open, prompt boxes are owned by it.
  if (prompts_ != nullptr) prompts_->SetOwner(Handle());
  tabs_ = std::make_unique<PageTabs>(Item(kTabsId), Views());
  tabs_->AddPage(connection_, kTabConnect);
  tabs_->AddPage(j1939_, kTabJ1939);
  tabs_->AddPage(j1587_, kTabJ1587);
  tabs_->AddPage(truckData_, kTabTruckData);
  Views().OnCommand(kExitButtonId, BN_CLICKED, [this] { Exit(IDOK); });
  Views().OnCommand(kHelpButtonId, BN_CLICKED, [this] {
    window_.Help();
    // Refreshes at once so the result of Help shows without waiting for the timer.
    Views().RefreshNow();
  });
  return true;
}

void MainWindowDialog::OnCancel() {
  Exit(IDCANCEL);
}

void MainWindowDialog::Exit(INT_PTR result) {
  {
    // The cursor is restored before Close runs, once the exit steps are done.
    const WaitCursor cursor;
    window_.Exit();
  }
  Close(result);
}

INT_PTR MainWindowDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  INT_PTR result = 0;
  // Before OnInit creates the tabs, nothing is handled here; after that, the tab control gets the
  // first say over every message.
  handled = tabs_ != nullptr && tabs_->OnMessage(message, wParam, lParam, result);
  return result;
}

void MainWindowDialog::OnDestroy() {
  if (prompts_ != nullptr) prompts_->SetOwner(nullptr);
}

}  // namespace diagui::win32
