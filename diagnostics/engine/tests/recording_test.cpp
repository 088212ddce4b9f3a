// The record files' failures (the recording and the replay log): each is said once on the status
// display and turns the file's recording off.
#include "diag/recording.h"
#include "diag/bus_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "platform/platform.h"
#include "testsupport/temp_dir.h"

namespace diag {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFullDevice = "/dev/full";

void WriteTrace(Recording& recording, const std::string& text) {
  recording.WithFile([&](std::FILE* file) {
    if (file != nullptr) std::fwrite(text.data(), 1, text.size(), file);
  });
}

std::string Opened(const std::string& path, int error) {
  return "Recording file \"" + path + "\" could not be opened: " + platform::ErrnoText(error) +
         ". Recording is off.";
}

TEST(RecordingFailure, PathsThatCannotBeOpenedAreSaidOnceAndLeaveItOff) {
  testsupport::TempDir dir;
  const std::string locked = dir.File("locked");
  fs::create_directory(platform::FileSystemPath(locked));
  fs::permissions(platform::FileSystemPath(locked), fs::perms::owner_read | fs::perms::owner_exec);
  // Someone allowed to write anywhere (root) cannot be refused by permissions; nor can anyone on
  // Windows, where a folder's read-only attribute does not protect its files.
  std::FILE* probe = platform::OpenFile(platform::JoinPath(locked, "probe"), "a");
  const bool permissionsHold = probe == nullptr;
  if (probe != nullptr) std::fclose(probe);

  struct Case {
    std::string path;
    int error;
  };
  std::vector<Case> cases = {
      {dir.File("missing/datalog.txt"), ENOENT},
#ifdef _WIN32
      {dir.path(), EACCES},  // what the Windows C runtime says of a folder
#else
      {dir.path(), EISDIR},
#endif
  };
  if (permissionsHold) cases.push_back({platform::JoinPath(locked, "datalog.txt"), EACCES});
  for (const Case& c : cases) {
    testing::RecordingSinks sinks;
    Recording recording(c.path, sinks);
    EXPECT_FALSE(recording.SwitchOn()) << c.path;
    EXPECT_FALSE(recording.IsOn());
    EXPECT_TRUE(recording.Failed());
    WriteTrace(recording, "Rx J1939\n");
    recording.SwitchOff();
    EXPECT_EQ(sinks.Lines(), std::vector<std::string>{Opened(c.path, c.error)});
  }
  fs::permissions(platform::FileSystemPath(locked), fs::perms::owner_all);
}

// A full disk: the failure shows at the timed flush, or earlier when the buffer fills up.
TEST(RecordingFailure, FullDiskIsSaidOnceAndTurnsRecordingOff) {
  if (!fs::exists(kFullDevice)) GTEST_SKIP() << "no " << kFullDevice << " here";
  const std::string written = std::string("Recording file \"") + kFullDevice +
                              "\" could not be written: " + platform::ErrnoText(ENOSPC) +
                              ". Recording is off.";
  for (const bool bufferFills : {false, true}) {
    testing::RecordingSinks sinks;
    Recording recording(kFullDevice, sinks);
    int listened = 0;
    recording.SetFailureListener([&] { ++listened; });
    ASSERT_TRUE(recording.SwitchOn());
    WriteTrace(recording, bufferFills ? std::string(200000, 'x') : std::string("Rx J1939\n"));
    recording.FlushIfDue(kRecordingFlushMs);
    EXPECT_FALSE(recording.IsOn()) << bufferFills;
    EXPECT_TRUE(recording.Failed());
    EXPECT_EQ(listened, 1);
    WriteTrace(recording, "Rx J1939\n");
    recording.FlushIfDue(10 * kRecordingFlushMs);
    recording.SwitchOff();
    EXPECT_EQ(sinks.Lines(), std::vector<std::string>{written});
  }
}

TEST(RecordingFailure, CloseThatCannotWriteTheLastRecordsIsSaid) {
  if (!fs::exists(kFullDevice)) GTEST_SKIP() << "no " << kFullDevice << " here";
  testing::RecordingSinks sinks;
  Recording recording(kFullDevice, sinks);
  ASSERT_TRUE(recording.SwitchOn());
  WriteTrace(recording, "Rx J1939\n");
  recording.SwitchOff();
  EXPECT_TRUE(recording.Failed());
  EXPECT_EQ(sinks.Lines(), std::vector<std::string>{std::string("Recording file \"") + kFullDevice +
                                                    "\" could not be closed: " + platform::ErrnoText(ENOSPC) +
                                                    "; its last records may be missing."});
}

// The replay log is a record file too: the same failures, in its own words.
TEST(RecordingFailure, ReplayLogFailuresAreSaidOnceAndTurnItOff) {
  testsupport::TempDir dir;
  testing::RecordingSinks sinks;
  BusLog log(sinks);
  const std::string missing = dir.File("missing/datalog.log");
  EXPECT_FALSE(log.SwitchOn(missing));
  EXPECT_FALSE(log.IsOn());
  if (fs::exists(kFullDevice)) {
    int listened = 0;
    log.SetFailureListener([&] { ++listened; });
    ASSERT_TRUE(log.SwitchOn(kFullDevice));
    const std::uint8_t message[] = {0, 0, 0, 1, 0xF1, 0xFE, 0, 6, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8};
    log.WriteJ1939(message);
    log.FlushIfDue(kRecordingFlushMs);
    EXPECT_FALSE(log.IsOn());
    EXPECT_EQ(listened, 1);
    log.SwitchOff();
  }
  std::vector<std::string> expected = {"Replay log \"" + missing + "\" could not be opened: " +
                                       platform::ErrnoText(ENOENT) + ". The replay log is off."};
  if (fs::exists(kFullDevice)) {
    expected.push_back(std::string("Replay log \"") + kFullDevice + "\" could not be written: " +
                       platform::ErrnoText(ENOSPC) + ". The replay log is off.");
  }
  EXPECT_EQ(sinks.Lines(), expected);
  EXPECT_TRUE(log.Failed());
}

TEST(RecordingFailure, AGoodFileSaysNothing) {
  testsupport::TempDir dir;
  testing::RecordingSinks sinks;
  Recording recording(dir.File("datalog.txt"), sinks);
  ASSERT_TRUE(recording.SwitchOn());
  WriteTrace(recording, "Rx J1939\n");
  recording.SwitchOff();
  EXPECT_FALSE(recording.Failed());
  EXPECT_TRUE(sinks.Lines().empty());
  EXPECT_EQ(testsupport::TempDir::Read(dir.File("datalog.txt")),
            testsupport::AsWrittenInTextMode("Rx J1939\n"));
}

}  // namespace
}  // namespace diag
