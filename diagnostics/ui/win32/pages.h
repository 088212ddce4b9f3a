#pragma once
// The diagnostics window's four pages on Windows: child dialogs of the tab control over the
// same logic and models as the Qt pages. They only show models and forward clicks; the logic
// (ConnectionPage, J1939Page, J1587Page) and the session do the rest.
#include <windows.h>

#include <array>
#include <memory>
#include <vector>

#include "diagui/connection_page.h"
#include "diagui/fault_pages.h"
#include "diagui/window_models.h"
#include "ui/win32/dialog.h"
#include "ui/win32/grid_view.h"

namespace diagui::win32 {

// The arrow turns into the wait cursor while a command that may take a while runs (Connect,
// Disconnect, a fault clear waits 100 ms per ECU, Exit waits for the workers).
class WaitCursor {
 public:
  WaitCursor() : old_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { ::SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR old_;
};

// The font of the grids: "Arial" 9 point, for the process; never freed.
HFONT GridFont();

class ConnectionPageDialog : public ui::win32::Dialog {
 public:
  ConnectionPageDialog(ConnectionPage& page, WindowModels& models);

 protected:
  bool OnInit() override;

 private:
  ConnectionPage& page_;
  WindowModels& models_;
};

// A page of grids: answers its list views' requests for cell texts.
class GridPage : public ui::win32::Dialog {
 public:
  using Dialog::Dialog;
  // The grid view of the list view `id` (after the page was created).
  ui::win32::GridView* Grid(int id) const;

 protected:
  ui::win32::GridView& AddGrid(int id, ui::CellGridModel& grid);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 private:
  std::vector<std::unique_ptr<ui::win32::GridView>> grids_;
};

// The J1939 faults and components, "Clear J1939 Faults" and the three lamp indicators, whose
// colours follow the store's lamp flags from refresh to refresh.
class J1939PageDialog : public GridPage {
 public:
  J1939PageDialog(J1939Page& page, WindowModels& models);

 protected:
  bool OnInit() override;
  void OnDestroy() override;

 private:
  void ShowLamps();
  static HFONT LampFont(HWND field, const std::array<LampIndicator, 3>& lamps);

  HFONT lampFont_ = nullptr;
  J1939Page& page_;
  WindowModels& models_;
};

class J1587PageDialog : public GridPage {
 public:
  J1587PageDialog(J1587Page& page, WindowModels& models);

 protected:
  bool OnInit() override;

 private:
  J1587Page& page_;
  WindowModels& models_;
};

class TruckDataPageDialog : public GridPage {
 public:
  explicit TruckDataPageDialog(WindowModels& models);

 protected:
  bool OnInit() override;

 private:
  WindowModels& models_;
};

}  // namespace diagui::win32
