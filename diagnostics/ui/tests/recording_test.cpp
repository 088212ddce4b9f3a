// The recording switch and file chooser of the Connect page: what reaches the file, and where
// the chooser starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "diagui/texts.h"
#include "platform/platform.h"
#include "window_fixture.h"

#ifndef _WIN32
#include "testsupport/full_file.h"
#endif

namespace diagui::testing {
namespace {

// The adapter device used by every test here.
constexpr int kTruck = 150;

class Recording : public ::testing::Test {
 protected:
  // Truck 150 runs the scripted truck on a manual clock, and the window records to log.txt in the
  // test folder.
  Recording() : dir_({{kTruck, "truck=test-truck.scn;clock=manual"}}), w_(dir_, dir_.File("log.txt")) {}

  // Runs the truck for a second and returns the traces it produced, in the order read.
  std::vector<std::string> Second() {
    // Traces received earlier are counted, so only those of this second are returned.
    const std::size_t before = w_.models.ReceivedTraces().size();
    dir_.AdvanceClock(kTruck, 1000);
    EXPECT_TRUE(w_.WaitDrained(dir_));
    std::vector<std::string> traces = w_.models.ReceivedTraces();
    // Drops the traces from before this call.
    traces.erase(traces.begin(), traces.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_FALSE(traces.empty());
    return traces;
  }

  Rp1210Dir dir_;
  TestWindow w_;
};

TEST_F(Recording, OnOffOnRecordsBothPeriodsAndNothingBetween) {
  w_.page.ConnectClicked();
  ASSERT_TRUE(w_.session.IsConnected());
  // Traces from before the switch is on must not reach the file.
  Second();  // before recording

  w_.page.RecordingClicked();
  EXPECT_EQ(w_.page.Recording().Text(), "On");
  EXPECT_TRUE(w_.page.Recording().Checked());
  // This period's traces become the start of the expected file.
  std::vector<std::string> expected = Second();
  w_.page.RecordingClicked();
  EXPECT_EQ(w_.page.Recording().Text(), "Off");
  EXPECT_FALSE(w_.page.Recording().Checked());
  Second();  // not recorded
  w_.page.RecordingClicked();
  // The second on-period follows the first in the same file, with nothing from the off-period
  // between them.
  for (std::string& trace : Second()) expected.push_back(std::move(trace));
  w_.page.RecordingClicked();

  std::string file;
  // The expected file is the traces concatenated in the order read.
  for (const std::string& trace : expected) file += trace;
  EXPECT_EQ(testsupport::TempDir::ReadText(dir_.File("log.txt")), file);
}

TEST_F(Recording, NewPathIsUsedFromTheNextSwitchOn) {
  w_.page.RecordingClicked();  // on, before connecting: nothing to record yet
  // The chooser answers second.txt, but the recording already on keeps writing to log.txt.
  w_.prompts.QueueFile(dir_.File("second.txt"));
  w_.page.FileNameClicked();
  w_.page.ConnectClicked();
  const std::vector<std::string> first = Second();
  // Off, then on again: only this new switch-on takes up second.txt.
  w_.page.RecordingClicked();
  w_.page.RecordingClicked();
  const std::vector<std::string> second = Second();
  w_.page.RecordingClicked();

  std::string firstFile;
  for (const std::string& trace : first) firstFile += trace;
  std::string secondFile;
  for (const std::string& trace : second) secondFile += trace;
  EXPECT_EQ(testsupport::TempDir::ReadText(dir_.File("log.txt")), firstFile);
  EXPECT_EQ(testsupport::TempDir::ReadText(dir_.File("second.txt")), secondFile);
}

TEST_F(Recording, ChooserStartsInTheFolderOfTheCurrentFileAndCancelKeepsIt) {
  // Queueing nullopt makes the chooser behave as cancelled.
  w_.prompts.QueueFile(std::nullopt);
  w_.page.FileNameClicked();
  ASSERT_EQ(w_.prompts.FileChoices().size(), 1u);
  const ui::FileChoice choice = w_.prompts.FileChoices()[0];
  EXPECT_EQ(choice.title, "Select Data Recording File");
  EXPECT_EQ(choice.filter, "*.txt");
  // The start folder is log.txt's path cut at its last separator.
  EXPECT_EQ(choice.startFolder, dir_.Path());
  EXPECT_FALSE(choice.fileMustExist);
  EXPECT_TRUE(choice.folderMustExist);
  // Cancel leaves the recording path as it was.
  EXPECT_EQ(w_.session.RecordingPath(), dir_.File("log.txt"));
}

TEST(RecordingFailure, FileThatCannotBeOpenedLeavesTheSwitchOffAndSaysWhy) {
  Rp1210Dir dir({{kTruck, "silent=1"}});
  // The folder does not exist, so opening the file fails with ENOENT.
  const std::string path = dir.File("missing/log.txt");
  TestWindow w(dir, path);
  // The open is tried at the click, without any connection.
  w.page.RecordingClicked();
  EXPECT_EQ(w.page.Recording().Text(), "Off");
  EXPECT_FALSE(w.page.Recording().Checked());
  const std::vector<std::string> status = w.Status();
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "Recording file \"" + path + "\" could not be opened: " +
                               platform::ErrnoText(ENOENT) + ". Recording is off.");
}

#ifndef _WIN32
TEST(RecordingFailure, FileThatFailsWhileRecordingTurnsTheSwitchOffByItself) {
  Rp1210Dir dir({{kTruck, "truck=test-truck.scn;clock=manual"}});
  // Writes to this file fail once recording runs; the test is built only off Windows.
  testsupport::FileThatCannotGrow full(dir.File("datalog.txt"));
  ASSERT_TRUE(full.Ready());
  TestWindow w(dir, full.path());
  w.page.ConnectClicked();
  ASSERT_TRUE(w.session.IsConnected());
  w.page.RecordingClicked();
  EXPECT_EQ(w.page.Recording().Text(), "On");
  dir.AdvanceClock(kTruck, 1000);
  ASSERT_TRUE(w.WaitDrained(dir));
  // The failure arrives through the session's listener, so the test polls the switch for up to 30
  // seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (w.page.Recording().Checked() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_EQ(w.page.Recording().Text(), "Off");
  EXPECT_FALSE(w.page.Recording().Checked());
  const std::string line = "Recording file \"" + full.path() +
                           "\" could not be written: " + platform::ErrnoText(full.kError) +
                           ". Recording is off.";
  const std::vector<std::string> status = w.Status();
  // The failure line must appear exactly once, however many writes failed.
  EXPECT_EQ(std::count(status.begin(), status.end(), line), 1) << ::testing::PrintToString(status);
  // The next click starts a new recording, as from "Off".
  w.page.RecordingClicked();
  EXPECT_EQ(w.page.Recording().Text(), "On");
  // Switches off again so the test ends with recording off.
  w.page.RecordingClicked();
}
#endif

// The "Replay log" box writes the J1939 frames beside the recording file as a candump log, and
// the J1708 messages into a file of their own beside that.
TEST_F(Recording, ReplayLogWritesTheJ1939LogAndItsJ1708HalfBesideIt) {
  w_.page.ConnectClicked();
  ASSERT_TRUE(w_.session.IsConnected());
  w_.page.ReplayLogClicked();
  EXPECT_TRUE(w_.page.ReplayLog().Checked());
  Second();
  w_.page.ReplayLogClicked();
  EXPECT_FALSE(w_.page.ReplayLog().Checked());
  // The bus logs take their names from log.txt: log.log holds the J1939 lines, log.j1708.log the
  // J1708 lines.
  const std::string j1939 = testsupport::TempDir::Read(dir_.File("log.log"));
  const std::string j1708 = testsupport::TempDir::Read(dir_.File("log.j1708.log"));
  // Each file must hold its own bus's lines and none of the other's.
  EXPECT_NE(j1939.find(") can0 0CF00400#"), std::string::npos) << j1939;
  EXPECT_EQ(j1939.find("j1708"), std::string::npos) << j1939;
  EXPECT_NE(j1708.find(") j1708 80 "), std::string::npos) << j1708;
  EXPECT_EQ(j1708.find("can0"), std::string::npos) << j1708;
}

// Lines of a replayed log that the adapter cannot play are said on the status display.
TEST(ReplayedLog, LinesTheAdapterSkipsAreSaidOnTheStatusDisplay) {
  Rp1210Dir dir({{kTruck, "replay=odd.log;clock=manual"}});
  std::ofstream(platform::FileSystemPath(dir.File("odd.log")), std::ios::binary)
      << "(1.000000) can0 18FEEE00#7EFFFFFFFFFFFFFF\n(1.1) can0 18FEEE00##17E\n(1.2) can0 7DF#01\n";
  TestWindow w(dir);
  w.page.ConnectClicked();
  ASSERT_TRUE(w.session.IsConnected());
  const std::vector<std::string> status = w.Status();
  EXPECT_NE(
      std::find(status.begin(), status.end(),
                "Replay log: 2 lines skipped (not played); the first is odd.log line 2: a CAN FD frame."),
      status.end())
      << ::testing::PrintToString(status);
}

TEST(RecordingDefault, IsDatalogInTheCurrentDirectory) {
  Rp1210Dir dir({{kTruck, "silent=1"}});
  TestWindow w(dir);
  // With no path given, recording defaults to datalog.txt in the current directory, and the
  // chooser starts there.
  EXPECT_EQ(w.session.RecordingPath(), platform::JoinPath(platform::CurrentDirectory(), "datalog.txt"));
  w.prompts.QueueFile(std::nullopt);
  w.page.FileNameClicked();
  EXPECT_EQ(w.prompts.FileChoices().at(0).startFolder, platform::CurrentDirectory());
}

}  // namespace
}  // namespace diagui::testing
