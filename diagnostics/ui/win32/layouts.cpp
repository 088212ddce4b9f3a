/*
 * Builds the dialog templates declared in layouts.h: the main window and four child pages. Each
 * control is placed by a rectangle of left, top, width and height in dialog units. All pages get
 * the same size and child-page setup through Page(). AddGrid adds each grid together with a
 * caption label taken from the grid's own layout. The window test reads these templates back and
 * checks every control's place against them.
 */
#include "layouts.h"

#include "diag/grid_layout.h"
#include "diagui/texts.h"
#include "ui/win32/grid_view.h"
#include "ui/win32/page_tabs.h"
#include "ui/win32/resource_ids.h"
#include "ui/win32/text_display_view.h"

namespace diagui::win32 {

using namespace ui::win32;

namespace {

// Every page is 490 by 324 dialog units, and the test expects each page's client area to match
// this size exactly.
constexpr int kPageWidth = 490;
constexpr int kPageHeight = 324;

DialogTemplate Page() {
  DialogTemplate t("", kPageWidth, kPageHeight);
  // The test expects each page's parent to be the tab control, not a window of its own.
  t.AsChildPage();
  return t;
}

// A grid with its caption above it.
void AddGrid(DialogTemplate& t, diag::Grid grid, int id, ui::Rect label, ui::Rect at) {
  // The caption text comes from diag::LayoutOf, so a grid's caption is renamed there, not here.
  t.Add(Label(diag::LayoutOf(grid).label, label));
  t.Add(GridList(id, at));
}

}  // namespace

DialogTemplate MainWindowLayout() {
  DialogTemplate t(kWindowTitle, 515, 373, "Arial", 8, WS_MINIMIZEBOX);
  t.Add(TabControl(kTabsId, {7, 7, 501, 340}));
  // The test reads this button back as the default through DM_GETDEFID. Its id, 1, is also IDOK,
  // so Enter reaches the same handler as a click.
  t.Add(PushButton(kExitButtonId, kExitButton, {174, 352, 75, 14}, true));
  t.Add(PushButton(kHelpButtonId, kHelpButton, {265, 352, 75, 14}));
  return t;
}

DialogTemplate ConnectionPageLayout() {
  DialogTemplate t = Page();
  // The group frames come first: under the controls they surround, they never take their clicks.
  t.Add(GroupBox(kNumberBaseGroup, {377, 184, 103, 26}));
  t.Add(GroupBox(kRecordingGroup, {377, 212, 103, 36}));
  t.Add(Label(kVendorLabel, {11, 7, 28, 8}));
  t.Add(DropDownList(kVendorListId, {40, 7, 150, 100}));
  t.Add(Label(kDeviceLabel, {205, 7, 28, 8}));
  t.Add(DropDownList(kDeviceListId, {235, 7, 150, 100}));
  t.Add(PushButton(kConnectButtonId, kConnect, {405, 7, 75, 15}));
  t.Add(Label(kJ1587DisplayLabel, {10, 24, 200, 8}));
  t.Add(TextDisplay(kJ1587DisplayId, {10, 33, 470, 65}));
  t.Add(Label(kJ1939DisplayLabel, {10, 104, 200, 8}));
  t.Add(TextDisplay(kJ1939DisplayId, {10, 113, 470, 65}));
  t.Add(Label(kStatusDisplayLabel, {10, 184, 200, 8}));
  t.Add(TextDisplay(kStatusDisplayId, {10, 193, 363, 52}));
  t.Add(CheckBox(kDecimalCheckId, kDecimal, {381, 196, 40, 10}));
  t.Add(CheckBox(kHexadecimalCheckId, kHexadecimal, {424, 196, 54, 10}));
  t.Add(CheckBox(kRecordingCheckId, kRecordingOff, {384, 223, 30, 10}));
  t.Add(PushButton(kFileNameButtonId, kFileNameButton, {427, 222, 46, 15}));
  t.Add(CheckBox(kReplayLogCheckId, kReplayLogCheck, {384, 235, 70, 10}));
  t.Add(Picture(kBannerId, KV_BANNER_BITMAP, {41, 250, 407, 70}));
  return t;
}

DialogTemplate J1939PageLayout() {
  DialogTemplate t = Page();
  AddGrid(t, diag::Grid::J1939Faults, kJ1939FaultGridId, {10, 10, 200, 8}, {10, 22, 470, 184});
  AddGrid(t, diag::Grid::J1939Components, kJ1939ComponentGridId, {10, 210, 200, 8}, {10, 220, 470, 80});
  t.Add(PushButton(kJ1939ClearButtonId, kClearJ1939, {192, 306, 106, 14}));
  // The three lamp fields share one row above the fault grid, which starts at 22. Each field is 60
  // units wide, and the J1939 page sizes one font for all three from the first field alone.
  t.Add(ReadOnlyLine(kStopLampId, {278, 5, 60, 12}));
  t.Add(ReadOnlyLine(kWarningLampId, {348, 5, 60, 12}));
  t.Add(ReadOnlyLine(kMilLampId, {418, 5, 60, 12}));
  return t;
}

DialogTemplate J1587PageLayout() {
  DialogTemplate t = Page();
  AddGrid(t, diag::Grid::J1587Faults, kJ1587FaultGridId, {10, 10, 200, 8}, {10, 22, 470, 184});
  AddGrid(t, diag::Grid::J1587Components, kJ1587ComponentGridId, {10, 210, 200, 8}, {10, 220, 470, 80});
  t.Add(PushButton(kJ1587ClearButtonId, kClearJ1587, {192, 306, 106, 14}));
  return t;
}

DialogTemplate TruckDataPageLayout() {
  DialogTemplate t = Page();
  // These two grids are 460 units wide, ten less than the fault grids on the other pages.
  AddGrid(t, diag::Grid::Totals, kTotalsGridId, {10, 10, 200, 8}, {10, 22, 460, 133});
  AddGrid(t, diag::Grid::Live, kLiveGridId, {10, 160, 200, 8}, {10, 172, 460, 133});
  return t;
}

}  // namespace diagui::win32
