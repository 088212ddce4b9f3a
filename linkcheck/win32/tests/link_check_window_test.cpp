// The LCT Win32 window over the real logic and the virtual adapter, under Wine: it opens as laid
// out with its fonts, colours and About item; a test passes and fails with the windows' colours and
// the results dialog; Quit during a test stops it and disconnects before the window closes; and the
// fix button starts the repair tool the way the system asks for.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>

#include "lct_fixture.h"
#include "link_check_window.h"
#include "linkcheck/link_check_dialog.h"
#include "ui/prompts.h"
#include "ui/win32/testing/harness.h"
#include "virtual_adapter/virtual_adapter.h"

namespace linkcheck::testing {
namespace {

using namespace ui::win32::testing;
using ui::win32::TextOf;
using win32::LinkCheckWindow;

// The two device numbers of the test vendor: 150 plays a truck scenario, and the second test shows
// 151 giving no data messages.
constexpr int kTruck = 150;
constexpr int kSilent = 151;

// The window's logic with scripted message boxes, and the window over it.
struct Lct {
  // `clock`: null for the system clock.
  Lct(const LctDir& dir, Clock* clock, std::function<void(DialogPlatform&)> adjust = {}) {
    // Traces, error messages and INI reports are all discarded, as in WinMain.
    DialogPlatform p;
    p.rp1210Dir = dir.path();
    p.clock = clock;
    p.traceStream = nullptr;
    p.traceSecondary = nullptr;
    p.errorStream = nullptr;
    p.configReport = [](const std::string&) {};
    // Applied last, so a test can override any field set above.
    if (adjust) adjust(p);
    dialog = std::make_unique<LinkCheckDialog>(
        prompts,
        [this](const std::string& report) {
          reports.push_back(report);
          window->ShowResults(report);
        },
        p);
    // LinkCheckWindow needs an initialised dialog, so this must come before the window is made.
    dialog->Initialise();
    window = std::make_unique<LinkCheckWindow>(*dialog);
    // Created without a modal loop, so the tests drive it through the harness.
    handle = window->Create();
  }
  // The texts of the scripted message boxes, in the order they were shown.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : prompts.Messages()) texts.push_back(m.text);
    return texts;
  }
  ui::ScriptedPrompts prompts;
  std::vector<std::string> reports;
  std::unique_ptr<LinkCheckDialog> dialog;
  std::unique_ptr<LinkCheckWindow> window;
  HWND handle = nullptr;
};

std::wstring FaceOf(HWND control) {
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfFaceName;
}

// What the results dialog showed; it is closed with its Close button.
struct ResultsSeen {
  std::string title;
  std::string report;
  // Each entry names a control or the size that differs from the expected layout.
  std::vector<std::string> layout;  // mismatches
  COLORREF background = 0;
  std::wstring font;
};
ModalWatcher WatchResults(ResultsSeen& seen) {
  // Runs when the results box opens: it records what the box shows, then presses Close so the test
  // can go on.
  return ModalWatcher([&seen](HWND box) {
    seen.title = TextOf(box);
    seen.report = TextOf(::GetDlgItem(box, win32::kReportField));
    seen.layout = LayoutMismatches(box, {{win32::kReportField, "Edit", seen.report, {7, 7, 369, 256}},
                                         {win32::kCloseButton, "Button", "Close", {166, 266, 50, 14}}});
    // The client area must be exactly 383 by 287 dialog units; any difference is recorded as
    // "size".
    if (!(ClientOf(box) == DialogUnitsToPixels(box, {0, 0, 383, 287}))) seen.layout.push_back("size");
    seen.background = PaintedColours(box, win32::kReportField).brush;
    seen.font = FaceOf(::GetDlgItem(box, win32::kReportField));
    EXPECT_TRUE(Click(box, win32::kCloseButton));
    return true;
  });
}

class LctWin32Window : public ::testing::Test {
 protected:
  // One vendor, RI121032, on the virtual driver, with devices 150 and 151.
  LctDir dir_{{{"RI121032",
                Driver::Virtual,
                {{kTruck, "truck=demo-truck.scn;clock=manual"}, {kSilent, "silent=1"}},
                "Tarnwell Group RLX 6 Plus"}}};
};

TEST_F(LctWin32Window, OpensAsLaidOutWithItsFontsColoursAndAboutItem) {
  ManualClock clock;
  Lct lct(dir_, &clock);
  HWND dialog = lct.handle;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(dialog), "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.3");
  EXPECT_EQ(ClientOf(dialog), DialogUnitsToPixels(dialog, {0, 0, 414, 305}));
  EXPECT_EQ(LayoutMismatches(dialog,
                             {{1009, "Button", "Run Test", {265, 11, 50, 14}},
                              {IDCANCEL, "Button", "Quit", {327, 11, 50, 14}},
                              {-1, "Static", "Vendor:", {7, 12, 32, 8}},
                              {1004, "ComboBox", "RI121032 - Tarnwell Group RLX 6 Plus", {40, 10, 200, 200}},
                              {-1, "Static", "Device:", {7, 32, 32, 8}},
                              {1005, "ComboBox", "150 - RI121032 device 150 -  USB", {40, 30, 200, 200}},
                              {-1, "Static", "Protocol:", {7, 52, 32, 8}},
                              {1006, "ComboBox", "J1708", {40, 50, 112, 200}},
                              {-1, "Static", "RP1210 Status Window", {23, 78, 200, 8}},
                              {1007, "KvTextDisplay", "", {23, 87, 372, 57}},
                              {-1, "Static", "RP1210 Data Message Window", {23, 153, 200, 8}},
                              {1008, "KvTextDisplay", "", {23, 162, 373, 65}},
                              {1015, "Static", "", {31, 233, 356, 62}},
                              {1014, "Button", "Fix/Change RP121032.INI File", {265, 31, 112, 15}}}),
            std::vector<std::string>{});
  // Run Test is the default button, so Enter runs a test.
  EXPECT_EQ(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0)), 1009);
  EXPECT_EQ(EntriesOf(lct.window->Item(1006)), (std::vector<std::string>{"J1708", "J1939"}));
  for (int id : {1004, 1005, 1006, 1007, 1008}) EXPECT_EQ(FaceOf(lct.window->Item(id)), L"Courier New") << id;
  for (int id : {1007, 1008}) {
    const LONG style = ::GetWindowLongW(lct.window->Item(id), GWL_STYLE);
    // Both text displays scroll both ways.
    EXPECT_EQ(style & (WS_VSCROLL | WS_HSCROLL), WS_VSCROLL | WS_HSCROLL);
    // The dialog manager draws a control's border sunken (WS_BORDER becomes WS_EX_CLIENTEDGE).
    EXPECT_TRUE((style & WS_BORDER) != 0 ||
                (::GetWindowLongW(lct.window->Item(id), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0);
    // White before any test, because both outcomes are NotRun.
    EXPECT_EQ(PaintedColours(dialog, id).brush, RGB(255, 255, 255));
    EXPECT_EQ(PaintedColours(dialog, id).text, RGB(0, 0, 0));
  }
  EXPECT_NE(::SendMessageW(lct.window->Item(1015), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  EXPECT_NE(::SendMessageW(dialog, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(::GetWindowLongW(dialog, GWL_STYLE) & WS_MINIMIZEBOX, 0);

  const AboutSeen about = OpenAbout(dialog);
  EXPECT_EQ(about.menuItem, "&About Tarnwell Group RP1210 Link Check Tool (LCT)...");
  EXPECT_TRUE(about.separatorBefore);
  EXPECT_EQ(about.title, "About Tarnwell Group RP1210 Link Check Tool (LCT)");
  EXPECT_EQ(about.text, "Tarnwell Group RP1210 Link Check Tool (LCT) Version 1.2");
  EXPECT_EQ(about.button, "OK");
  EXPECT_TRUE(about.icon);
  EXPECT_TRUE(about.textFits);

  // The device list drives the protocol list through a user's pick.
  Choose(dialog, 1005, 1);
  EXPECT_EQ(lct.dialog->DeviceText(), "151");
  EXPECT_EQ(lct.Messages(), std::vector<std::string>{});
}

TEST_F(LctWin32Window, PassedAndFailedTestsColourTheWindowsAndShowTheirReports) {
  ManualClock clock(dir_.DriverFile("RI121032"), kTruck);
  Lct lct(dir_, &clock);
  HWND dialog = lct.handle;
  // Index 1 of device 150's protocols is J1939.
  Choose(dialog, 1006, 1);
  ASSERT_EQ(lct.dialog->Protocols().SelectedText(), "J1939");
  {
    ResultsSeen results;
    ModalWatcher watcher = WatchResults(results);
    ASSERT_TRUE(Click(dialog, 1009));
    // The lists and buttons are locked while the test reads.
    EXPECT_FALSE(::IsWindowEnabled(lct.window->Item(1004)));
    EXPECT_FALSE(::IsWindowEnabled(lct.window->Item(1009)));
    EXPECT_TRUE(::IsWindowEnabled(lct.window->Item(IDCANCEL)));
    // Pumps messages until the results box has been seen and the worker has been joined.
    ASSERT_TRUE(PumpUntil([&] { return !results.report.empty() && !lct.window->TestRunning(); }));
    EXPECT_EQ(results.title, "Test Results Discussion and Next Troubleshooting Steps");
    EXPECT_EQ(results.layout, std::vector<std::string>{});
    EXPECT_EQ(results.background, RGB(255, 255, 255));
    EXPECT_EQ(results.font, L"Courier New");
    // The report keeps the window's "\r\n" line ends; its first 90 characters are its first line.
    EXPECT_EQ(results.report.substr(0, 90),
              "SUCCESS - Successful connect to Device# [150], DLL [RI121032.DLL], and Protocol [J1939].\r\n");
    // The presenter got the same report that the dialog showed.
    EXPECT_EQ(results.report, lct.reports.at(0));
  }
  // The colours follow the outcomes only after a refresh.
  lct.window->Views().RefreshNow();
  EXPECT_EQ(PaintedColours(dialog, 1007).brush, RGB(0, 255, 0));
  EXPECT_EQ(PaintedColours(dialog, 1008).brush, RGB(0, 255, 0));
  // The data window has one line for each message read.
  EXPECT_EQ(::SendMessageW(lct.window->Item(1008), EM_GETLINECOUNT, 0, 0), lct.dialog->Test().MessageCount());
  EXPECT_NE(TextOf(lct.window->Item(1007)).find("Claim of J1939 Address [249] successful.\r\n"),
            std::string::npos);
  EXPECT_TRUE(::IsWindowEnabled(lct.window->Item(1009)));
  EXPECT_TRUE(::IsWindowEnabled(lct.window->Item(1004)));
  EXPECT_EQ(::GetFocus(), lct.window->Item(1009)) << "Enter runs the next test";

  // The second run on device 151 connects but sees no messages: the status window stays green and
  // the data window turns red and empty.
  Choose(dialog, 1005, 1);
  {
    ResultsSeen results;
    ModalWatcher watcher = WatchResults(results);
    ASSERT_TRUE(Click(dialog, 1009));
    ASSERT_TRUE(PumpUntil([&] { return !results.report.empty() && !lct.window->TestRunning(); }));
    EXPECT_NE(results.report.find("     => There was a FAILURE seeing messages on the data bus."),
              std::string::npos);
  }
  lct.window->Views().RefreshNow();
  EXPECT_EQ(PaintedColours(dialog, 1007).brush, RGB(0, 255, 0));
  EXPECT_EQ(PaintedColours(dialog, 1008).brush, RGB(255, 0, 0));
  EXPECT_EQ(TextOf(lct.window->Item(1008)), "");
  EXPECT_EQ(lct.reports.size(), 2u);
}

TEST_F(LctWin32Window, ALibraryThatIsNotThereEndsTheTestWithItsBoxAndNoReport) {
  dir_.Add({"NODLL", Driver::None, {{1, "silent=1"}}, "No library"});
  // The INI now lists both vendors, NODLL second, with no library file behind it.
  dir_.Write("rp121032.ini", "[RP1210Support]\r\nAPIImplementations=RI121032,NODLL\r\n");
  ManualClock clock;
  Lct lct(dir_, &clock);
  Choose(lct.handle, 1004, 1);
  ASSERT_TRUE(Click(lct.handle, 1009));
  const std::string message =
      "Unable to load library [NODLL.DLL], cannot run test (most likely, the DLL does not exist in the "
      "Windows "
      "search path).";
  EXPECT_EQ(lct.Messages(), std::vector<std::string>{message});
  lct.window->Views().RefreshNow();
  // The box's text is also written to the status window.
  EXPECT_NE(TextOf(lct.window->Item(1007)).find(message + "\r\n"), std::string::npos);
  EXPECT_FALSE(lct.window->TestRunning());
  EXPECT_TRUE(lct.reports.empty());
  // Still white: with the library not bound, the connect outcome stays NotRun.
  EXPECT_EQ(PaintedColours(lct.handle, 1007).brush, RGB(255, 255, 255));
}

// On the real clock a test reads for five seconds; Quit well before then must stop it, disconnect
// the client, and close the window.
TEST_F(LctWin32Window, QuitDuringATestStopsItAndDisconnects) {
  // The test opens the driver itself to ask the virtual adapter whether the client is still
  // connected.
  platform::DynamicLibrary driver;
  ASSERT_TRUE(driver.Open(dir_.DriverFile("RI121032")));
  auto statistics =
      reinterpret_cast<fxVirtualAdapter_GetStatistics>(driver.Symbol("VirtualAdapter_GetStatistics"));
  // The system clock gives a real five-second read period, which Quit interrupts.
  Lct lct(dir_, nullptr);
  Choose(lct.handle, 1005, 1);
  ASSERT_TRUE(Click(lct.handle, 1009));
  ASSERT_TRUE(lct.window->TestRunning());
  // The window answers while the test reads: lines arrive.
  ASSERT_TRUE(
      PumpUntil([&] { return TextOf(lct.window->Item(1007)).find("Attempting read") != std::string::npos; }));
  const short client = static_cast<short>(lct.dialog->Test().ClientId());
  VirtualAdapterStatistics stats{};
  EXPECT_EQ(statistics(client, &stats), 0) << "connected while the test reads";

  // Quit stops the test and joins the worker before the window closes, so the client is already
  // invalid when the click returns.
  ASSERT_TRUE(Click(lct.handle, IDCANCEL));
  EXPECT_FALSE(lct.window->TestRunning());
  EXPECT_FALSE(lct.window->IsOpen());
  EXPECT_EQ(statistics(client, &stats), ERR_INVALID_CLIENT_ID) << "disconnected before the window closed";
  // A stopped test has no report and no results box.
  EXPECT_TRUE(lct.reports.empty());
}

TEST_F(LctWin32Window, WithoutVendorsOnlyQuitIsLeft) {
  // The only implementation named has no files, so no vendor loads.
  dir_.Write("rp121032.ini", "[RP1210Support]\r\nAPIImplementations=NOFILE\r\n");
  Lct lct(dir_, nullptr);
  EXPECT_EQ(
      lct.Messages().back(),
      "There were no vendors found in the RP121032.INI file.  Check that the file exists in the Windows "
      "directory.");
  for (int id : {1004, 1005, 1006, 1007, 1008, 1009, 1014})
    EXPECT_FALSE(::IsWindowEnabled(lct.window->Item(id))) << id;
  // A click on the disabled Run Test button does nothing.
  EXPECT_FALSE(Click(lct.handle, 1009));
  EXPECT_TRUE(Click(lct.handle, IDCANCEL));
  EXPECT_FALSE(lct.window->IsOpen());
}

TEST_F(LctWin32Window, TheFixButtonStartsTheRepairToolElevatedWhereTheDirectoryIsProtected) {
  // Each directory state gets a fresh window and its own record of starts.
  for (const bool protectedDirectory : {false, true}) {
    std::vector<std::string> started;
    Lct lct(dir_, nullptr, [&](DialogPlatform& p) {
      p.needsElevation = protectedDirectory;
      p.repair.programDirectory = "C:\\suite";
      p.repair.needsElevation = protectedDirectory;
      // The repair tool is always found; each way of starting it only records its program.
      p.repair.exists = [](const std::string&) { return true; };
      p.repair.start = [&](const std::string& program, const std::vector<std::string>&, int*) {
        started.push_back("start " + program);
        return true;
      };
      p.repair.startElevated = [&](const std::string& program, const std::vector<std::string>&, int*) {
        started.push_back("runas " + program);
        return true;
      };
    });
    EXPECT_EQ(lct.dialog->FixNeedsElevation(), protectedDirectory);
    ASSERT_TRUE(Click(lct.handle, 1014));
    // Exactly one start, elevated only for the protected directory, of Tidier.exe in the program
    // directory.
    EXPECT_EQ(started, std::vector<std::string>{(protectedDirectory ? "runas " : "start ") +
                                                std::string("C:\\suite\\Tidier.exe")});
    // Starting the repair tool leaves the window open.
    EXPECT_TRUE(lct.window->IsOpen());
  }
}

}  // namespace
}  // namespace linkcheck::testing
