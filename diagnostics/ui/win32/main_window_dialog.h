#pragma once
// The diagnostics window on Windows: the tab control with the four pages, "Exit Application" (the
// default button) and "&Help", the program icon and the About item in the system menu. "Exit
// Application", Enter, Escape and the close box all run the Exit steps (the workers stopped, both
// clients disconnected) before the window closes.
#include <windows.h>

#include <memory>

#include "diagui/main_window.h"
#include "pages.h"
#include "ui/win32/dialog.h"
#include "ui/win32/page_tabs.h"
#include "ui/win32/prompts.h"

namespace diagui::win32 {

class MainWindowDialog : public ui::win32::Dialog {
 public:
  // `window` must have been initialised. `prompts`, when given, gets the window as the owner of
  // its boxes while the window is open.
  explicit MainWindowDialog(MainWindow& window, ui::win32::Win32Prompts* prompts = nullptr);

  ui::win32::PageTabs& Tabs() { return *tabs_; }
  ConnectionPageDialog& ConnectionView() { return connection_; }
  J1939PageDialog& J1939View() { return j1939_; }
  J1587PageDialog& J1587View() { return j1587_; }
  TruckDataPageDialog& TruckDataView() { return truckData_; }

 protected:
  bool OnInit() override;
  void OnCancel() override;
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
  void OnDestroy() override;

 private:
  void Exit(INT_PTR result);

  MainWindow& window_;
  ui::win32::Win32Prompts* prompts_;
  ConnectionPageDialog connection_;
  J1939PageDialog j1939_;
  J1587PageDialog j1587_;
  TruckDataPageDialog truckData_;
  std::unique_ptr<ui::win32::PageTabs> tabs_;
};

}  // namespace diagui::win32
