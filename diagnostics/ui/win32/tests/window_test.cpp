// The diagnostics window on Windows, in-process under Wine: the real window over the real logic,
// session and virtual adapter. It opens as laid out, connects to the scripted truck and fills its
// grids and lamps, follows the number base, records to a file, clears faults, disconnects, and
// runs the Exit steps however it is closed.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <fstream>
#include <sstream>
#include <string>

#include "diagui/texts.h"
#include "layouts.h"
#include "main_window_dialog.h"
#include "platform/wide_text.h"
#include "ui/win32/prompts.h"
#include "ui/win32/testing/harness.h"
#include "ui/win32/text_display_view.h"
#include "window_fixture.h"

namespace diagui::testing {
namespace {

using namespace ui::win32;
using namespace ui::win32::testing;
using platform::win32::Narrow;

// The scripted adapter's device number. The device list's selected entry and the connect status
// line both carry it.
constexpr int kTruck = 150;

// Lets the window run (refresh timer, painting) until `done` holds.
bool Settle(const std::function<bool()>& done) {
  // Pumps messages so the refresh timer and painting run, giving up after 60 seconds. Callers
  // assert on the result, so a hang becomes a failure instead of a stuck test.
  return PumpUntil(done, std::chrono::seconds(60));
}

std::string Cell(const GridView* grid, int item, int column) {
  // A missing grid yields a text that no check expects, so the comparison fails instead of
  // dereferencing null.
  return grid != nullptr ? Narrow(grid->ItemText(item, column)) : std::string("(no grid)");
}

std::string ReadFile(const std::string& path) {
  // Read in binary so the recording comes back byte for byte, line endings included.
  std::ifstream in(platform::FileSystemPath(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DiagnosticsWindow : public ::testing::Test {
 protected:
  // Members are built in declaration order: the adapter directory first, then the test window that
  // uses it and its datalog path, then the dialog over that window.
  DiagnosticsWindow()
      : dir_({{kTruck, "truck=test-truck.scn;clock=manual"}}),
        w_(dir_, dir_.File("datalog.txt")),
        view_(w_.window) {}
  void SetUp() override { ASSERT_NE(view_.Create(), nullptr); }
  void TearDown() override {
    // A test that leaves the window open still ends through the Exit button, so the workers stop
    // and the clients disconnect before the fixture is destroyed.
    if (view_.IsOpen()) Click(view_.Handle(), win32::kExitButtonId);
  }

  // Index order follows the order in which the tabs were added: 0 Connect, 1 J1939, 2 J1587, 3
  // Truck Data.
  HWND Page(int index) { return view_.Tabs().Page(index)->Handle(); }

  Rp1210Dir dir_;
  TestWindow w_;
  win32::MainWindowDialog view_;
};

TEST_F(DiagnosticsWindow, OpensWithEveryControlInItsPlace) {
  HWND window = view_.Handle();
  EXPECT_EQ(TextOf(window), "Tarnwell Group KV Diagnostics Version 1.0");
  // The 515 by 373 dialog units are converted to pixels with this window's own font before they
  // are compared with the client area.
  EXPECT_EQ(ClientOf(window), DialogUnitsToPixels(window, {0, 0, 515, 373}));
  EXPECT_EQ(LOWORD(::SendMessageW(window, DM_GETDEFID, 0, 0)), win32::kExitButtonId);
  EXPECT_EQ(TextOf(view_.Item(win32::kExitButtonId)), "Exit Application");
  EXPECT_EQ(TextOf(view_.Item(win32::kHelpButtonId)), "&Help");
  EXPECT_NE(::SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
  EXPECT_NE(style & WS_SYSMENU, 0u);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0u);

  // The About item ends the system menu.
  HMENU menu = ::GetSystemMenu(window, FALSE);
  const int items = ::GetMenuItemCount(menu);
  wchar_t about[128] = {};
  ::GetMenuStringW(menu, static_cast<UINT>(items - 1), about, 128, MF_BYPOSITION);
  EXPECT_EQ(Narrow(about), "&About Tarnwell Group KV Diagnostics Version 1.0...");
  // This item's id must match the one that SystemCommand sends in the About box test.
  EXPECT_EQ(::GetMenuItemID(menu, items - 1), 16u);

  auto checkPlaces = [](HWND dialog, const DialogTemplate& layout) {
    for (const ControlSpec& control : layout.Controls()) {
      // Controls with a negative id are skipped. A failed ASSERT inside this lambda ends only the
      // lambda's call, not the whole test.
      if (control.id < 0) continue;
      ASSERT_NE(::GetDlgItem(dialog, control.id), nullptr) << control.id;
      EXPECT_EQ(PlaceMismatch(dialog, control.id, control.at), "") << layout.Caption() << " " << control.id;
    }
  };
  checkPlaces(window, view_.Layout());

  ASSERT_EQ(view_.Tabs().Count(), 4);
  const char* names[] = {"Connect", "J1939", "J1587", "Truck Data"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessageW(view_.Tabs().Handle(), TCM_GETITEMW, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(Narrow(text), names[i]);
    HWND page = Page(i);
    EXPECT_EQ(::GetParent(page), view_.Tabs().Handle());
    // The page origin is checked in pixels inside the tab control, not in dialog units.
    EXPECT_EQ(PlaceOf(page).left, 4);
    EXPECT_EQ(PlaceOf(page).top, 28);
    EXPECT_EQ(ClientOf(page), DialogUnitsToPixels(page, {0, 0, 490, 324}));
    // Only the first page, Connect, starts visible.
    EXPECT_EQ(::IsWindowVisible(page) != FALSE, i == 0);
    checkPlaces(page, view_.Tabs().Page(i)->Layout());
  }
  // A tab shows its page and hides the one shown before.
  view_.Tabs().Select(2);
  EXPECT_FALSE(::IsWindowVisible(Page(0)));
  EXPECT_TRUE(::IsWindowVisible(Page(2)));

  HWND connect = Page(0);
  EXPECT_EQ(EntriesOf(::GetDlgItem(connect, win32::kVendorListId)),
            (std::vector<std::string>{"RI121032 - RLX 6 Plus", "RA1210R - RLX 7"}));
  // Only the first three characters are compared: the device entry starts with the scripted device
  // number.
  EXPECT_EQ(SelectedTextOf(::GetDlgItem(connect, win32::kDeviceListId)).substr(0, 3), "150");
  EXPECT_EQ(TextOf(::GetDlgItem(connect, win32::kRecordingCheckId)), "Off");
  EXPECT_EQ(::SendDlgItemMessageW(connect, win32::kDecimalCheckId, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The displays, in "Courier New".
  for (int id : {win32::kJ1587DisplayId, win32::kJ1939DisplayId, win32::kStatusDisplayId}) {
    ASSERT_NE(TextDisplayView::Of(::GetDlgItem(connect, id)), nullptr) << id;
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendDlgItemMessageW(connect, id, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
    EXPECT_STREQ(font.lfFaceName, L"Courier New");
  }
  // The grids' headers and the vehicle data grids' fixed texts.
  const auto* totals = view_.TruckDataView().Grid(win32::kTotalsGridId);
  ASSERT_NE(totals, nullptr);
  EXPECT_EQ(Narrow(totals->HeaderText(0)), "Parameter (J1939 PGN/J1587 PID)");
  EXPECT_EQ(Cell(totals, 0, 0), "Total Vehicle Hours (65255/246)");
  EXPECT_EQ(Cell(totals, 4, 2), "N/A");
  // The totals grid has its fixed rows before any connection. The fault grid below reports 999
  // rows, also before any connection.
  EXPECT_EQ(ListView_GetItemCount(totals->Handle()), 12);
  const auto* faults = view_.J1939View().Grid(win32::kJ1939FaultGridId);
  ASSERT_NE(faults, nullptr);
  EXPECT_EQ(Narrow(faults->HeaderText(6)), "SPN/FMI Description");
  EXPECT_EQ(ListView_GetItemCount(faults->Handle()), 999);
  HWND j1939 = Page(1);
  EXPECT_EQ(TextOf(::GetDlgItem(j1939, win32::kStopLampId)), "Stop Lamp");
  EXPECT_EQ(TextOf(::GetDlgItem(j1939, win32::kWarningLampId)), "Warning Lamp");
  EXPECT_EQ(TextOf(::GetDlgItem(j1939, win32::kMilLampId)), "MIL Lamp");
}

TEST_F(DiagnosticsWindow, ConnectsFillsTheGridsRecordsClearsAndDisconnects) {
  HWND connect = Page(0);
  // Recording is switched on before connecting, so the file gets traces from the start of the
  // connection.
  ASSERT_TRUE(Click(connect, win32::kRecordingCheckId));
  EXPECT_EQ(TextOf(::GetDlgItem(connect, win32::kRecordingCheckId)), "On");
  ASSERT_TRUE(Click(connect, win32::kConnectButtonId));
  ASSERT_TRUE(w_.session.IsConnected());
  EXPECT_EQ(TextOf(::GetDlgItem(connect, win32::kConnectButtonId)), "Disconnect");
  EXPECT_NE(TextOf(::GetDlgItem(connect, win32::kStatusDisplayId))
                .find("[RP1210_ClientConnect (Device=150, Protocol=J1939)] - Connect SUCCESS."),
            std::string::npos);
  // Moves the scripted truck's manual clock forward by 1000 so its traffic begins.
  dir_.AdvanceClock(kTruck, 1000);

  // Faults with their lamps, and the ECUs' identification.
  view_.Tabs().Select(1);
  const GridView* j1939Faults = view_.J1939View().Grid(win32::kJ1939FaultGridId);
  const GridView* j1939Parts = view_.J1939View().Grid(win32::kJ1939ComponentGridId);
  // Waits for both fault rows instead of checking once, because the workers fill the model on
  // their own threads and the view follows only on a refresh.
  ASSERT_TRUE(Settle([&] { return Cell(j1939Faults, 0, 0) == "A" && Cell(j1939Faults, 1, 0) == "A"; }));
  EXPECT_EQ(Cell(j1939Faults, 0, 1), "0");
  EXPECT_EQ(Cell(j1939Faults, 0, 2), "Engine #1");
  w_.clock.Advance(6);  // a request cycle: the ECUs answer with their identification
  ASSERT_TRUE(Settle([&] { return Cell(j1939Parts, 0, 3) == "Tarnwell"; }));
  EXPECT_EQ(Cell(j1939Parts, 0, 2).substr(0, 17), "1TWTEST0000000001");
  HWND j1939 = Page(1);
  // The lamp colours are read from what was painted, so this waits for a refresh after the flags
  // arrived. The two lamps checked next must already be painted by then.
  ASSERT_TRUE(Settle([&] { return PaintedColours(j1939, win32::kStopLampId).background == RGB(255, 0, 0); }));
  EXPECT_EQ(PaintedColours(j1939, win32::kWarningLampId).background, RGB(255, 215, 0));
  EXPECT_EQ(PaintedColours(j1939, win32::kMilLampId).background, RGB(255, 255, 255));
  EXPECT_EQ(PaintedColours(j1939, win32::kStopLampId).text, RGB(0, 0, 0));

  view_.Tabs().Select(2);
  const GridView* j1587Faults = view_.J1587View().Grid(win32::kJ1587FaultGridId);
  ASSERT_TRUE(Settle([&] { return Cell(j1587Faults, 0, 1) == "128"; }));
  EXPECT_EQ(Cell(j1587Faults, 0, 0), "A");

  // Vehicle values, metric and English side by side.
  view_.Tabs().Select(3);
  const GridView* live = view_.TruckDataView().Grid(win32::kLiveGridId);
  // Live values arrive at different times, so each cell that is checked is waited for on its own.
  ASSERT_TRUE(Settle([&] { return !Cell(live, 0, 1).empty() && !Cell(live, 0, 2).empty(); }));
  EXPECT_EQ(Cell(live, 0, 0), "Engine Speed (61444/190)");
  EXPECT_EQ(Cell(live, 0, 1), "1500.00");
  ASSERT_TRUE(Settle([&] { return !Cell(live, 2, 4).empty(); }));
  EXPECT_EQ(Cell(live, 2, 3), "degrees_C");
  EXPECT_EQ(Cell(live, 2, 6), "degrees_F");

  // Hexadecimal addresses from the next grid refresh on.
  view_.Tabs().Select(0);
  ASSERT_TRUE(Click(connect, win32::kHexadecimalCheckId));
  // The two base checks act as a pair: clicking hexadecimal leaves decimal unchecked.
  EXPECT_EQ(::SendDlgItemMessageW(connect, win32::kHexadecimalCheckId, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendDlgItemMessageW(connect, win32::kDecimalCheckId, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  view_.Tabs().Select(1);
  // Addresses change base only on a grid refresh, so this waits until address 0 shows as "0x0".
  ASSERT_TRUE(Settle([&] { return Cell(j1939Faults, 0, 1) == "0x0"; }));
  view_.Tabs().Select(0);
  // Back to decimal so the default base holds for the rest of the test.
  ASSERT_TRUE(Click(connect, win32::kDecimalCheckId));

  // The recording holds the received traces as the displays show them.
  ASSERT_TRUE(Settle([&] { return !TextOf(::GetDlgItem(connect, win32::kJ1939DisplayId)).empty(); }));
  // Recording is switched off before the file is read. The wait above for J1939 traces ensures
  // something was received while recording was on.
  ASSERT_TRUE(Click(connect, win32::kRecordingCheckId));
  EXPECT_EQ(TextOf(::GetDlgItem(connect, win32::kRecordingCheckId)), "Off");
  const std::string recorded = ReadFile(dir_.File("datalog.txt"));
  EXPECT_NE(recorded.find("Rx J1939 TS=["), std::string::npos);
  // Received frames of both buses must appear in the file.
  EXPECT_NE(recorded.find("Rx J1708 TS=["), std::string::npos);

  // Clear J1939 Faults: the grid keeps only its header, the lamps go white.
  view_.Tabs().Select(1);
  // Clear runs under the wait cursor and refreshes before it returns, so the grid and lamps can be
  // checked right after the click, without Settle.
  ASSERT_TRUE(Click(j1939, win32::kJ1939ClearButtonId));
  EXPECT_EQ(Cell(j1939Faults, 0, 0), "");
  // The fault rows are gone, but the header is still there.
  EXPECT_EQ(Narrow(j1939Faults->HeaderText(0)), "A/I");
  EXPECT_EQ(PaintedColours(j1939, win32::kStopLampId).background, RGB(255, 255, 255));

  view_.Tabs().Select(0);
  EXPECT_NE(TextOf(::GetDlgItem(connect, win32::kStatusDisplayId))
                .find("J1939 Fault Clear Request Sent for ECU (0)."),
            std::string::npos);
  // Clicking the same button while connected disconnects.
  ASSERT_TRUE(Click(connect, win32::kConnectButtonId));
  EXPECT_FALSE(w_.session.IsConnected());
  EXPECT_EQ(TextOf(::GetDlgItem(connect, win32::kConnectButtonId)), "Connect");
  const std::string status = TextOf(::GetDlgItem(connect, win32::kStatusDisplayId));
  const auto j1939Gone = status.find("J1939 Client Disconnected...");
  ASSERT_NE(j1939Gone, std::string::npos);
  // Searching from j1939Gone checks that the J1708 client is reported disconnected after the J1939
  // one.
  EXPECT_NE(status.find("J1708 Client Disconnected...", j1939Gone), std::string::npos);
}

// "Exit Application", Enter, Escape and the close box all stop the workers and disconnect
// before the window goes.
TEST(DiagnosticsWindowExit, EveryWayOutRunsTheExitSteps) {
  enum class Way { ExitButton, Enter, Escape, CloseBox };
  // Each way gets a fresh adapter directory, window and dialog, so one way's exit cannot hide
  // another's.
  for (Way way : {Way::ExitButton, Way::Enter, Way::Escape, Way::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(way));
    Rp1210Dir dir({{kTruck, "silent=1"}});
    TestWindow w(dir);
    win32::MainWindowDialog view(w.window);
    ASSERT_NE(view.Create(), nullptr);
    // Connecting first gives the exit steps clients to disconnect.
    ASSERT_TRUE(Click(view.Tabs().Page(0)->Handle(), win32::kConnectButtonId));
    ASSERT_TRUE(w.session.IsConnected());
    switch (way) {
      case Way::ExitButton:
        Click(view.Handle(), win32::kExitButtonId);
        break;
      // IDOK is the Exit button's id, so Enter reaches the same handler as a click.
      case Way::Enter:
        ::SendMessageW(view.Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        break;
      // IDCANCEL reaches OnCancel, which also goes through Exit.
      case Way::Escape:
        ::SendMessageW(view.Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        break;
      case Way::CloseBox:
        ::SendMessageW(view.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    // Lets the messages queued by the close run before the window's state is checked.
    PumpPending();
    EXPECT_FALSE(view.IsOpen());
    EXPECT_TRUE(w.window.HasExited());
    EXPECT_FALSE(w.session.IsConnected());
  }
}

// Help that cannot open the manual says so in a box titled with the program and on the status
// display; the About item shows the About box.
TEST(DiagnosticsWindowBoxes, HelpFailureAndAboutBox) {
  Rp1210Dir dir({{kTruck, "silent=1"}});
  rp1210::HelpPlatform noViewer;
  // With no viewer found and "no viewer" as the system error text, Help takes its failure path.
  noViewer.findViewer = [] { return std::string(); };
  noViewer.errorText = [](int) { return std::string("no viewer"); };
  // Real boxes rather than the fixture's scripted answers.
  WindowModels models;
  diag::SessionOptions options;
  options.rp1210Directory = dir.Path();
  options.console = nullptr;
  diag::DiagnosticSession session(models, models, options);
  Win32Prompts prompts;
  MainWindow window(session, models, prompts, noViewer, [](int) {});
  window.Initialise();
  win32::MainWindowDialog view(window, &prompts);
  ASSERT_NE(view.Create(), nullptr);
  MessageBoxSeen seen;
  {
    // The watcher records the box's title and text and presses OK, so the modal box does not block
    // the test.
    ModalWatcher watcher([&](HWND box) {
      seen = ReadMessageBox(box);
      PressButton(box, IDOK);
      return true;
    });
    ASSERT_TRUE(Click(view.Handle(), win32::kHelpButtonId));
    // Exactly one box must have appeared.
    EXPECT_EQ(watcher.Taken(), 1);
  }
  EXPECT_EQ(seen.title, "Tarnwell Group KV Diagnostics Version 1.0");
  EXPECT_EQ(seen.text,
            "Unable to open Adobe Acrobat registry key.  Adobe Acrobat is required for use of the help "
            "feature.\n\nSystem Message=[no viewer]");
  // The status display shows its model only after a refresh, so one is forced before the failure
  // line is read.
  view.Views().RefreshNow();
  EXPECT_NE(TextOf(::GetDlgItem(view.Tabs().Page(0)->Handle(), win32::kStatusDisplayId))
                .find("Unable to open Adobe Acrobat registry key."),
            std::string::npos);

  MessageBoxSeen aboutSeen;
  {
    ModalWatcher watcher([&](HWND box) {
      aboutSeen.title = TextOf(box);
      PressButton(box, IDOK);
      return true;
    });
    // Sends the system-menu id that the first test found on the last menu item.
    SystemCommand(view.Handle(), 16);
    EXPECT_EQ(watcher.Taken(), 1);
  }
  EXPECT_EQ(aboutSeen.title, "About Tarnwell Group KV Diagnostics Version 1.0");
  // Closes through Exit so the session's workers stop before this test's locals are destroyed.
  Click(view.Handle(), win32::kExitButtonId);
}

}  // namespace
}  // namespace diagui::testing
