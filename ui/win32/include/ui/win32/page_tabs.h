#pragma once
// The tab control of a tabbed window. Its tabs are drawn by the program: each filled with the
// system's button-face colour, its text centred on one line in the button-text colour. Each tab's
// page is a child dialog of the tab control (a Dialog whose template is AsChildPage()), placed at
// a fixed pixel offset inside it and never resized. Selecting a tab hides the page shown and
// shows the tab's own, then refreshes the window's views, so that the views of the page, which
// wait while it is hidden, are current at its first paint. The pages have no refresh timer of
// their own: the window's timer refreshes them.
//
// How to use it (inside the window's Dialog):
//
//   t.Add(TabControl(kTabs, {7, 7, 501, 340}));          // the window's layout
//   bool OnInit() override {
//     tabs_ = std::make_unique<PageTabs>(Item(kTabs), Views());
//     tabs_->AddPage(connectPage_, "Connect");          // the first page is the one shown
//     tabs_->AddPage(j1939Page_, "J1939");
//     return true;
//   }
//   INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
//     INT_PTR result = 0;
//     handled = tabs_ && tabs_->OnMessage(message, wParam, lParam, result);
//     return result;
//   }
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/win32/dialog.h"
#include "ui/win32/dialog_template.h"
#include "ui/win32/views.h"

namespace ui::win32 {

// A tab control whose tabs the program draws, which the dialog manager's keyboard navigation
// enters (WS_EX_CONTROLPARENT) to reach the controls of its pages.
ControlSpec TabControl(int id, Rect at);

class PageTabs {
 public:
  // Where every page is placed inside the tab control, in pixels.
  static constexpr int kPageX = 4;
  static constexpr int kPageY = 28;

  // `windowViews`: the views of the window that holds the tab control; they refresh the pages'.
  PageTabs(HWND tabControl, ViewSet& windowViews);
  PageTabs(const PageTabs&) = delete;
  PageTabs& operator=(const PageTabs&) = delete;

  // Creates `page` as a child of the tab control and adds it as the next tab; the first page
  // added is shown, later ones start hidden. `page` must outlive the window.
  void AddPage(Dialog& page, std::string_view text);
  int Count() const { return static_cast<int>(pages_.size()); }
  int Current() const;
  // Selects a tab as a click on it does.
  void Select(int index);
  Dialog* Page(int index) const;
  HWND Handle() const { return tabs_; }

  // From the window's dialog procedure: the tab control's notifications (TCN_SELCHANGE) and the
  // drawing of its tabs (WM_DRAWITEM). True when the message was the tab control's; `result` is
  // then the dialog procedure's answer.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

 private:
  void Show(int index);
  void DrawTab(const DRAWITEMSTRUCT& item) const;

  HWND tabs_;
  ViewSet& windowViews_;
  std::vector<Dialog*> pages_;
  std::vector<std::wstring> texts_;
  int shown_ = -1;
};

}  // namespace ui::win32
