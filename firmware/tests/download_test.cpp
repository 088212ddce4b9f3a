// "Update Firmware" through the window logic with a flash library of the test's own: which
// library and port, what the window shows, and what is remembered afterwards.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "firmware/download.h"
#include "updater_fixture.h"

namespace {

using firmware::Connection;
using firmware::Control;
using firmware_test::FakeFlash;
using firmware_test::UpdaterFixture;

// Tests the updater's download path against FakeFlash and FakeLoader, which stand in for the flash
// library. It first checks three helpers: the one that picks a library, the port parser and the
// update tag. Each later test builds its own UpdaterFixture and writes settings that name a
// default adapter row and firmware file. It then opens the dialog through OpenReady and runs a
// download. It checks what the fake was given, the progress and buttons seen by the change
// listener, any message raised, and the settings left behind. The last test blocks a download
// midway to show that the dialog refuses other work and defers its close.
TEST(Download, LibraryByConnectionAndSystem) {
  const struct {
    Connection connection;
    firmware::SystemInfo system;
    const char* library;
  } cases[] = {
      {Connection::Usb, {true, 6, 1}, "ZB_U2K.dll"},  {Connection::Usb, {false, 4, 10}, "ZB_U98.dll"},
      {Connection::Usb, {false, 5, 0}, "ZB_U98.dll"}, {Connection::Usb, {false, 4, 0}, "ZB_U2K.dll"},
      {Connection::Serial, {true, 6, 1}, "ZB_H.dll"}, {Connection::Serial, {false, 4, 10}, "ZB_H.dll"},
  };
  // USB picks its library by system: {false,4,10} and {false,5,0} give ZB_U98.dll, while
  // {false,4,0} and the true cases give ZB_U2K.dll. Serial always gets ZB_H.dll. The streamed
  // fields name the failing row.
  for (const auto& c : cases) {
    EXPECT_STREQ(firmware::FlashLibraryFor(c.connection, c.system), c.library)
        << c.system.ntFamily << " " << c.system.major << "." << c.system.minor;
  }
}

TEST(Download, PortNumbersAndUpdateTags) {
  // Only "COM" followed by digits yields a number. "USB", "COMx" and the empty string all give 0,
  // which is also the port a USB adapter is given below.
  EXPECT_EQ(firmware::PortNumberOf("COM12"), 12);
  EXPECT_EQ(firmware::PortNumberOf("COM3"), 3);
  EXPECT_EQ(firmware::PortNumberOf("USB"), 0);
  EXPECT_EQ(firmware::PortNumberOf("COMx"), 0);
  EXPECT_EQ(firmware::PortNumberOf(""), 0);
  // The date is zero-padded month/day/two-digit-year after the prefix, so {2024, 1, 5} becomes
  // "01/05/24".
  EXPECT_EQ(firmware::UpdateTag({2009, 12, 31}), "_UP30_ 12/31/09");
  EXPECT_EQ(firmware::UpdateTag({2024, 1, 5}), "_UP30_ 01/05/24");
}

// A ready file for `row` and the dialog opened on it, with `port` selected.
firmware::FirmwareUpdaterDialog& OpenReady(UpdaterFixture& f, int row, const std::string& port = {}) {
  // Settings with DefaultRLX=row and DefaultFirmwareFile under that row's section make the dialog
  // open with the adapter and file already chosen.
  const std::string file = f.dir.Write("fw/image.s19", "S9030000FC\n");
  f.WriteSettings("[ApplicationSetup]\nDefaultRLX=" + std::to_string(row) + "\n[" +
                  std::string(firmware::Adapter(row).section) + "]\nDefaultFirmwareFile=" + file + "\n");
  auto& dialog = f.Open();
  // With no port the dialog keeps its own selection, and a port not in the list leaves the
  // selection unchanged.
  if (!port.empty()) {
    const auto entries = dialog.Ports().Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i] == port) dialog.Ports().SetSelected(static_cast<int>(i));
    }
  }
  return dialog;
}

TEST(Download, PortAndLibraryFollowTheAdapter) {
  const struct {
    int row;
    const char* port;
    int expectedPort;
    const char* library;
  } cases[] = {{1, "COM12", 12, "ZB_H.dll"},
               {4, "COM1", 1, "ZB_H.dll"},
               {3, "USB", 0, "ZB_U2K.dll"},
               {5, "USB", 0, "ZB_U2K.dll"},
               {6, "COM12", 12, "ZB_H.dll"}};
  // A fresh fixture per case: the fake sees the number parsed from the selected entry ("COM12"
  // gives 12, "USB" gives 0).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    UpdaterFixture f;
    OpenReady(f, c.row, c.port);
    ASSERT_TRUE(f.Download());
    EXPECT_EQ(FakeFlash().port, c.expectedPort);
    // Exactly one library is loaded: the one for the row's connection, ZB_U2K.dll for the USB rows
    // and ZB_H.dll for the serial rows.
    EXPECT_EQ(f.fakeLoader->Loaded(), std::vector<std::string>{c.library});
  }
}

TEST(Download, AWrittenDownloadMovesTheProgressAndRemembersFileAndAdapter) {
  UpdaterFixture f;
  auto& dialog = OpenReady(f, 1, "COM12");
  std::vector<int> positions;
  std::vector<bool> buttons;
  // The listener samples, on each change notification, the progress position and whether any of
  // the three buttons is enabled.
  dialog.SetChangeListener([&] {
    positions.push_back(dialog.Progress().Position());
    buttons.push_back(dialog.SelectButton().Enabled() || dialog.UpdateButton().Enabled() ||
                      dialog.ExitButton().Enabled());
  });
  ASSERT_TRUE(f.Download());

  EXPECT_EQ(FakeFlash().path, dialog.FirmwareFile());
  // The tag matches UpdateTag for 2009-12-31, the date the fixture gives the download.
  EXPECT_EQ(FakeFlash().tag, "_UP30_ 12/31/09");
  // Started (buttons off), 0, 50, 100, ended (buttons on, progress 0), thread ended.
  EXPECT_EQ(positions, (std::vector<int>{0, 0, 50, 100, 0, 0}));
  EXPECT_EQ(buttons, (std::vector<bool>{false, false, false, false, true, true}));
  // Only a written download stores the row, and the file under the row-1 section, here named
  // WriteRLX6Serial.
  EXPECT_EQ(f.Value("ApplicationSetup", "DefaultRLX"), "1");
  EXPECT_EQ(f.Value("WriteRLX6Serial", "DefaultFirmwareFile"), dialog.FirmwareFile());
  EXPECT_EQ(dialog.DefaultButton(), Control::UpdateButton);
  EXPECT_EQ(dialog.Focus(), Control::UpdateButton);
  EXPECT_FALSE(dialog.DownloadRunning());
  EXPECT_TRUE(f.prompts.Messages().empty());
}

TEST(Download, FailuresLeaveTheDefaultsAlone) {
  const struct {
    const char* name;
    std::int32_t initializeResult;
    std::int32_t beginResult;
    int progressAfter;
    int beginCalls;
  } cases[] = {
      // The connection's progress stays where it was; a failed download's goes back to 0.
      {"no connection", 2, 0, 7, 0},
      {"download refused", 0, 3, 0, 1},
  };
  // Each case opens on row 3, then switches to adapter 1 and picks another file, so the dialog's
  // choices differ from the stored defaults. The settings text captured afterwards must survive
  // the failure unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdaterFixture f;
    auto& dialog = OpenReady(f, 3);
    f.ChooseAdapter(1);
    const std::string file = f.dir.Write("other.s19", "x");
    f.prompts.QueueFile(file);
    dialog.SelectFirmwareFile();
    const std::string before = f.ReadSettings();
    // initializeResult 2 fails the connection, so BeginDownload never runs and the 7 reported
    // while connecting stays. beginResult 3 lets the connection succeed but fails the download.
    FakeFlash().initializeResult = c.initializeResult;
    FakeFlash().initializeProgress = {7};
    FakeFlash().beginResult = c.beginResult;

    ASSERT_TRUE(f.Download());
    EXPECT_EQ(FakeFlash().beginCalls, c.beginCalls);
    EXPECT_EQ(f.ReadSettings(), before);
    EXPECT_EQ(dialog.Progress().Position(), c.progressAfter);
    EXPECT_TRUE(dialog.SelectButton().Enabled() && dialog.UpdateButton().Enabled() &&
                dialog.ExitButton().Enabled());
    EXPECT_TRUE(f.prompts.Messages().empty());
  }
}

// The file the loader looks for: the message names it as it is named on this system.
#ifdef _WIN32
constexpr char kSerialLibraryFile[] = "ZB_H.dll";
#else
constexpr char kSerialLibraryFile[] = "zb_h.so";
#endif

TEST(Download, AMissingLibraryOrFunctionIsReportedAndChangesNoButton) {
  // An empty directory makes the real directory loader fail, and its path appears in the expected
  // message.
  testsupport::TempDir empty;
  const struct {
    const char* name;
    bool fromEmptyDirectory;
    const char* missingSymbol;
    std::string message;
  } cases[] = {
      {"no ZB_H", true, "",
       "Error:  LoadLibrary( Directory=\"" + empty.path() + "\", DLLFileName=\"" + kSerialLibraryFile +
           "\" ) failed!\nUnable to flash new firmware."},
      {"no InitializeCommunication", false, "InitializeCommunication",
       "Function [InitializeCommunication] not found in DLL [/fake/ZB_H.dll]!\nUnable to flash new "
       "firmware."},
      {"no BeginDownload", false, "BeginDownload",
       "Function [BeginDownload] not found in DLL [/fake/ZB_H.dll]!\nUnable to flash new firmware."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdaterFixture f;
    // Only the first case swaps in a directory loader. The others keep the fake and erase one
    // symbol, so Symbol returns nullptr for it.
    if (c.fromEmptyDirectory) f.loader = std::make_shared<firmware::DirectoryLibraryLoader>(empty.path());
    f.fakeLoader->missingSymbol = c.missingSymbol;
    auto& dialog = OpenReady(f, 1, "COM12");
    const std::string before = f.ReadSettings();
    int changes = 0;
    dialog.SetChangeListener([&] {
      ++changes;
      // The buttons stay enabled throughout, because the download stops before it starts.
      EXPECT_TRUE(dialog.SelectButton().Enabled() && dialog.UpdateButton().Enabled());
    });

    ASSERT_TRUE(f.Download());
    const auto messages = f.prompts.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Tarnwell Group RLX Firmware Update Utility Version 3.03");
    EXPECT_EQ(messages[0].text, c.message);
    EXPECT_EQ(messages[0].buttons, ui::MessageButtons::Ok);
    EXPECT_EQ(changes, 2);  // the message, the thread's end
    // The fake's port keeps its unset -1 even when only BeginDownload is missing, so both
    // functions are looked up before either is called.
    EXPECT_EQ(FakeFlash().port, -1);
    EXPECT_EQ(f.ReadSettings(), before);
  }
}

TEST(Download, WhileRunningNothingElseStartsAndTheCloseWaits) {
  UpdaterFixture f;
  auto& dialog = OpenReady(f, 1, "COM12");
  std::promise<void> entered;
  std::promise<void> release;
  // The hook runs on the download thread after the fake's progress. It signals that the download
  // is mid-flight, then blocks until the test releases it.
  FakeFlash().insideBegin = [&] {
    entered.set_value();
    release.get_future().wait();
  };
  ASSERT_TRUE(dialog.StartUpdate());
  entered.get_future().wait();

  EXPECT_TRUE(dialog.DownloadRunning());
  // A second start is refused while one runs. The final check that BeginDownload ran once shows it
  // started nothing.
  EXPECT_FALSE(dialog.StartUpdate());
  EXPECT_FALSE(dialog.ListsEnabled());
  f.ChooseAdapter(3);  // refused: the defaults belong to the adapter being written
  EXPECT_EQ(dialog.Row(), 1);
  dialog.SelectFirmwareFile();
  EXPECT_TRUE(f.prompts.FileChoices().empty());
  // The close request is refused and remembered rather than ending the window.
  EXPECT_FALSE(dialog.ConfirmExit());
  EXPECT_TRUE(dialog.CloseDeferred());

  release.set_value();
  // WaitForDownload returns once the thread has finished. The lists, the saved defaults and the
  // close only change after RunPending delivers the posted end.
  dialog.WaitForDownload();
  EXPECT_TRUE(dialog.DownloadRunning());  // until the window thread has taken the end
  f.windowThread.RunPending();
  EXPECT_FALSE(dialog.DownloadRunning());
  EXPECT_TRUE(dialog.ListsEnabled());
  EXPECT_EQ(f.Value("ApplicationSetup", "DefaultRLX"), "1");
  EXPECT_TRUE(dialog.ConfirmExit());
  EXPECT_FALSE(dialog.CloseDeferred());
  EXPECT_EQ(FakeFlash().beginCalls, 1);
}

}  // namespace
