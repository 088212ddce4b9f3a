// The updater's Win32 window over its real logic, under Wine: texts, layout and states as the user
// first sees them, a whole download through the simulated USB library with every progress report
// painted while the buttons are off and the close waiting for its end, a chosen file, and a missing
// library.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "firmware/texts.h"
#include "firmware/updater_dialog.h"
#include "platform/platform.h"
#include "platform/wide_text.h"
#include "srecord_image.h"
#include "testsupport/driver_files.h"
#include "testsupport/temp_dir.h"
#include "ui/prompts.h"
#include "ui/win32/testing/harness.h"
#include "updater_window.h"
#include "win32_window_thread.h"

namespace {

using namespace ui::win32::testing;
using firmware::win32::UpdaterWindow;
using ui::win32::TextOf;

// What the progress bar was told, and whether "Update Firmware" was enabled at the time: the bar's
// window procedure is wrapped for the length of a test.
struct ProgressLog {
  // One entry per PBM_SETPOS, in the order sent; updateEnabled runs in step with positions, so
  // index i tells the button's state at positions[i].
  std::vector<int> positions;
  std::vector<bool> updateEnabled;
  HWND update = nullptr;
  WNDPROC original = nullptr;
};
// A window procedure has no slot for test state, so the running test's log is reached through this
// pointer.
ProgressLog* activeLog = nullptr;

// Records the position and the Update button's state at that moment, then hands every message to
// the bar's own procedure so it still paints.
LRESULT CALLBACK RecordProgress(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PBM_SETPOS && activeLog != nullptr) {
    activeLog->positions.push_back(static_cast<int>(wParam));
    activeLog->updateEnabled.push_back(::IsWindowEnabled(activeLog->update) != FALSE);
  }
  return ::CallWindowProcW(activeLog->original, window, message, wParam, lParam);
}

class UpdaterWin32Window : public ::testing::Test {
 protected:
  // previous_ is taken in the initializer, before the directory changes, so the destructor can
  // restore it.
  UpdaterWin32Window() : previous_(platform::CurrentDirectory()) {
    // The simulated libraries write the adapter's memory into the working directory.
    ::SetCurrentDirectoryW(platform::win32::Widen(dir_.path()).c_str());
  }
  // The window goes first because its destructor still calls into the dialog's logic; the working
  // directory is restored only after both are gone.
  ~UpdaterWin32Window() override {
    window_.reset();
    dialog_.reset();
    ::SetCurrentDirectoryW(platform::win32::Widen(previous_).c_str());
  }

  // Builds the logic with two fixed serial ports and a loader over the given library directory,
  // then creates the window; by default the simulated libraries are used.
  HWND Open(const std::string& libraries = KV_FLASH_LIBRARY_DIR) {
    firmware::UpdaterEnvironment environment;
    environment.startDirectory = dir_.path();
    environment.listPorts = [] { return std::vector<std::string>{"COM3", "COM12"}; };
    environment.loader = std::make_shared<firmware::DirectoryLibraryLoader>(libraries);
    dialog_ =
        std::make_unique<firmware::FirmwareUpdaterDialog>(std::move(environment), prompts_, windowThread_);
    dialog_->Open();
    window_ = std::make_unique<UpdaterWindow>(*dialog_, windowThread_);
    return window_->Create();
  }
  HWND Item(int id) const { return window_->Item(id); }
  std::string Setting(const std::string& section, const std::string& key) const {
    std::string value;
    platform::ReadProfileString(dir_.File(firmware::kSettingsFileName), section, key, value);
    return value;
  }

  testsupport::TempDir dir_;
  // Sets the environment variable read by the simulated libraries while the fixture lives, and
  // restores it afterwards.
  testsupport::ScopedEnvironment fullSpeed_{"RLX_SIM_FLASH_RATE", "0"};
  std::string previous_;
  ui::ScriptedPrompts prompts_;
  firmware::win32::Win32WindowThread windowThread_;
  std::unique_ptr<firmware::FirmwareUpdaterDialog> dialog_;
  std::unique_ptr<UpdaterWindow> window_;
};

TEST_F(UpdaterWin32Window, FirstStartShowsTheTextsARedFieldAndTheAboutItem) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(dialog), "Tarnwell Group RLX Firmware Updater Version 3.03");
  // The expected size is given in dialog units and converted, so the check holds at any font
  // scaling.
  EXPECT_EQ(ClientOf(dialog), DialogUnitsToPixels(dialog, {0, 0, 432, 187}));
  // LayoutMismatches returns one text for each control that differs in id, class, text or
  // rectangle; an empty vector means every control matched.
  EXPECT_EQ(LayoutMismatches(dialog, {{1005, "ComboBox", "USB - RLX 6 Plus", {49, 15, 240, 105}},
                                      {-1, "Static", "Adapter:", {9, 17, 37, 8}},
                                      {1008, "ComboBox", "USB", {319, 15, 46, 105}},
                                      {-1, "Static", "Port:", {295, 17, 21, 8}},
                                      {1006, "Edit", "", {49, 35, 372, 12}},
                                      {-1, "Static", "Firmware:", {9, 37, 37, 8}},
                                      {1007, "msctls_progress32", "", {115, 62, 200, 15}},
                                      {-1, "Static", "0%", {103, 52, 24, 8}},
                                      {-1, "Static", "25%", {153, 52, 24, 8}},
                                      {-1, "Static", "50%", {203, 52, 24, 8}},
                                      {-1, "Static", "75%", {253, 52, 24, 8}},
                                      {-1, "Static", "100%", {303, 52, 24, 8}},
                                      {1002, "Button", "Select Firmware File", {83, 91, 85, 15}},
                                      {1001, "Button", "Update Firmware", {173, 91, 85, 15}},
                                      {IDCANCEL, "Button", "Exit", {263, 91, 85, 15}},
                                      {1009, "Static", "", {38, 117, 356, 62}}}),
            std::vector<std::string>{});
  // With no settings file the default row is 3, and entry 3 is "USB - RLX 6 Plus", which is why
  // the adapter box above shows it and the port box shows only USB.
  EXPECT_EQ(EntriesOf(Item(1005)), (std::vector<std::string>{"USB - RLX 6 USB", "Serial - RLX 6 Serial",
                                                             "Serial - RLX 6 RF Remote Unit",
                                                             "USB - RLX 6 Plus", "Serial - RLX 6 Plus"}));
  EXPECT_NE(::GetWindowLongW(Item(1006), GWL_STYLE) & ES_READONLY, 0);
  EXPECT_FALSE(::IsWindowEnabled(Item(1001)));
  EXPECT_EQ(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0)), 1002);
  EXPECT_EQ(::GetFocus(), Item(1002));
  const Painted field = PaintedColours(dialog, 1006);
  EXPECT_EQ(field.brush, RGB(255, 0, 0));
  EXPECT_EQ(field.text, RGB(255, 0, 0));
  EXPECT_EQ(::SendMessageW(Item(1007), PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(::SendMessageW(Item(1007), PBM_GETPOS, 0, 0), 0);
  // Opening alone writes DefaultRLX, even though nothing has been downloaded.
  EXPECT_EQ(Setting("ApplicationSetup", "DefaultRLX"), "3");

  const AboutSeen about = OpenAbout(dialog);
  EXPECT_EQ(about.menuItem, "&About Tarnwell Group RLX Flash Updater Version 3.0...");
  EXPECT_TRUE(about.separatorBefore);
  EXPECT_EQ(about.title, "Tarnwell Group RLX Flash Updater Version 3.0");
  EXPECT_EQ(about.text, "Tarnwell Group RLX Flash Updater Version 3.0");
  EXPECT_TRUE(about.icon);
  EXPECT_TRUE(about.textFits);

  // A serial adapter lists the ports found; a USB one only "USB".
  Choose(dialog, 1005, 1);
  EXPECT_EQ(EntriesOf(Item(1008)), (std::vector<std::string>{"COM3", "COM12"}));
  EXPECT_EQ(SelectedTextOf(Item(1008)), "COM3");
  Choose(dialog, 1005, 0);
  EXPECT_EQ(EntriesOf(Item(1008)), std::vector<std::string>{"USB"});
  EXPECT_EQ(prompts_.Messages().size(), 0u);
}

TEST_F(UpdaterWin32Window, AWholeDownloadPaintsEveryReportAndTheCloseWaitsForIt) {
  // The default firmware file is stored under the default adapter's section, so the field opens
  // filled and green and Update is enabled.
  const std::string image = dir_.Write("image.s19", firmware_test::SmallImage().text);
  dir_.Write(firmware::kSettingsFileName, "[WriteRLX6PlusUSB]\r\nDefaultFirmwareFile=" + image + "\r\n");
  HWND dialog = Open();
  EXPECT_EQ(TextOf(Item(1006)), image);
  EXPECT_EQ(PaintedColours(dialog, 1006).brush, RGB(0, 255, 0));
  EXPECT_EQ(PaintedColours(dialog, 1006).text, RGB(0, 0, 0));
  ASSERT_TRUE(::IsWindowEnabled(Item(1001)));
  EXPECT_EQ(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0)), 1001);
  EXPECT_EQ(::GetFocus(), Item(1001));

  ProgressLog log;
  log.update = Item(1001);
  // SetWindowLongPtrW returns the procedure it replaces, which is kept so RecordProgress can pass
  // messages on to it.
  log.original = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(Item(1007), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordProgress)));
  // Set only after original is stored, because RecordProgress passes messages through it.
  activeLog = &log;
  ASSERT_TRUE(Click(dialog, 1001));
  EXPECT_FALSE(::IsWindowEnabled(Item(1005)));
  EXPECT_FALSE(::IsWindowEnabled(Item(1008)));
  // While the library is still working the close only marks itself deferred; AfterDownloadChange
  // closes the window once the download ends.
  SystemCommand(dialog, SC_CLOSE);  // deferred: the library is still at work
  EXPECT_TRUE(window_->IsOpen());
  EXPECT_TRUE(dialog_->CloseDeferred());
  ASSERT_TRUE(PumpUntil([&] { return !window_->IsOpen(); }));
  // Cleared before log leaves scope, since the bar's procedure would otherwise keep writing
  // through it.
  activeLog = nullptr;
  EXPECT_FALSE(dialog_->DownloadRunning());

  // Every report reached the bar, in order, while the buttons were off; then back to 0.
  ASSERT_GE(log.positions.size(), 4u);
  EXPECT_EQ(log.positions.back(), 0);
  EXPECT_EQ(log.positions[log.positions.size() - 2], 100);
  // Sorted up to the last entry, which is the reset to 0 and is left out of the check.
  EXPECT_TRUE(std::is_sorted(log.positions.begin(), log.positions.end() - 1));
  EXPECT_TRUE(
      std::any_of(log.positions.begin(), log.positions.end(), [](int v) { return v > 0 && v < 100; }));
  // Every report but the final reset arrived while Update was disabled.
  for (std::size_t i = 0; i + 1 < log.positions.size(); ++i) EXPECT_FALSE(log.updateEnabled[i]) << i;
  // The simulated library leaves the adapter's memory in the working directory: bytes 0 to 3 and 6
  // to 7 stay 0xFF in the gaps, 4 and 5 come from the first record, and 8 from the second.
  EXPECT_EQ(testsupport::TempDir::Read(dir_.File("rlx-adapter-0.bin")), firmware_test::SmallImage().memory);
  EXPECT_EQ(Setting("ApplicationSetup", "DefaultRLX"), "3");
  EXPECT_EQ(prompts_.Messages().size(), 0u);
}

TEST_F(UpdaterWin32Window, AChosenFileTurnsTheFieldGreenAndMakesUpdateTheDefault) {
  const std::string image = dir_.Write("chosen.s19", firmware_test::SmallImage().text);
  HWND dialog = Open();
  // Queued before the click, because the click opens the file chooser and ScriptedPrompts answers
  // it from this queue.
  prompts_.QueueFile(image);
  ASSERT_TRUE(Click(dialog, 1002));
  ASSERT_EQ(prompts_.FileChoices().size(), 1u);
  EXPECT_EQ(prompts_.FileChoices()[0].title, "Open Tarnwell Protocol Adapter (RLX) Firmware File");
  EXPECT_EQ(prompts_.FileChoices()[0].filter, "S19 (*.s19)");
  EXPECT_EQ(TextOf(Item(1006)), image);
  EXPECT_EQ(PaintedColours(dialog, 1006).brush, RGB(0, 255, 0));
  EXPECT_TRUE(::IsWindowEnabled(Item(1001)));
  EXPECT_EQ(LOWORD(::SendMessageW(dialog, DM_GETDEFID, 0, 0)), 1001);
  EXPECT_EQ(::GetFocus(), Item(1001));
}

TEST_F(UpdaterWin32Window, AMissingLibraryIsReportedAndTheButtonsStayAsTheyWere) {
  const std::string image = dir_.Write("image.s19", firmware_test::SmallImage().text);
  dir_.Write(firmware::kSettingsFileName, "[WriteRLX6PlusUSB]\r\nDefaultFirmwareFile=" + image + "\r\n");
  // An existing but empty directory, so loading the USB library fails.
  const std::string empty = dir_.File("no-libraries");
  ::CreateDirectoryW(platform::win32::Widen(empty).c_str(), nullptr);
  HWND dialog = Open(empty);
  ASSERT_TRUE(Click(dialog, 1001));
  // Waits until the download thread has ended and has posted its message.
  ASSERT_TRUE(PumpUntil([&] { return !dialog_->DownloadRunning() && !prompts_.Messages().empty(); }));
  ASSERT_EQ(prompts_.Messages().size(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].title, "Tarnwell Group RLX Firmware Update Utility Version 3.03");
  // The libraries are looked for only in the program's own folder, which the message names.
  EXPECT_EQ(prompts_.Messages()[0].text,
            "Error:  LoadLibrary( Directory=\"" + empty +
                "\", DLLFileName=\"ZB_U2K.dll\" ) failed!\nUnable to flash new firmware.");
  // The buttons take their state from their models on a refresh, so one is forced before they are
  // checked.
  window_->Views().RefreshNow();
  for (int id : {1001, 1002, IDCANCEL}) EXPECT_TRUE(::IsWindowEnabled(Item(id))) << id;
  EXPECT_TRUE(::IsWindowEnabled(Item(1005)));
  // With no download running, Exit closes the window at once.
  EXPECT_TRUE(Click(dialog, IDCANCEL));
  EXPECT_FALSE(window_->IsOpen());
}

}  // namespace
