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

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/full_file.h"
#endif

namespace diag {
namespace {

namespace fs = std::filesystem;

void WriteTrace(Recording& recording, const std::string& text) {
  recording.WithFile([&](std::FILE* file) {
    if (file != nullptr) std::fwrite(text.data(), 1, text.size(), file);
  });
}

std::string Opened(const std::string& path, int error) {
  return "Recording file \"" + path + "\" could not be opened: " + platform::ErrnoText(error) +
         ". Recording is off.";
}

std::string NotRegular(const std::string& path, const std::string& what) {
  return "Recording file \"" + path + "\" is " + what + ", not a regular file. Recording is off.";
}

// A record file is a regular file or a new one. A FIFO hung the open for ever (deaf to Ctrl-C and
// SIGTERM), and with a slow reader would stall every record; a device is no record.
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
    std::string line;
  };
  std::vector<Case> cases = {
      {dir.File("missing/datalog.txt"), Opened(dir.File("missing/datalog.txt"), ENOENT)},
      {dir.path(), NotRegular(dir.path(), "a directory")},
#ifdef _WIN32
      {"NUL", NotRegular("NUL", "a character device")},
#else
      {"/dev/null", NotRegular("/dev/null", "a character device")},
      {dir.File("pipe"), NotRegular(dir.File("pipe"), "a FIFO")},
#endif
  };
#ifndef _WIN32
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
#endif
  if (permissionsHold) {
    cases.push_back({platform::JoinPath(locked, "datalog.txt"),
                     Opened(platform::JoinPath(locked, "datalog.txt"), EACCES)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    testing::RecordingSinks sinks;
    Recording recording(c.path, sinks);
    EXPECT_FALSE(recording.SwitchOn());
    EXPECT_FALSE(recording.IsOn());
    EXPECT_TRUE(recording.Failed());
    WriteTrace(recording, "Rx J1939\n");
    recording.SwitchOff();
    EXPECT_EQ(sinks.Lines(), std::vector<std::string>{c.line});
  }
  fs::permissions(platform::FileSystemPath(locked), fs::perms::owner_all);
}

#ifndef _WIN32
// A FIFO that has a reader opens, but is no more a record file than one without.
TEST(RecordingFailure, AFifoWithAReaderIsRefusedToo) {
  testsupport::TempDir dir;
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  testing::RecordingSinks sinks;
  BusLog log(sinks);
  EXPECT_FALSE(log.SwitchOn(pipe));
  ::close(reader);
  EXPECT_EQ(sinks.Lines(),
            std::vector<std::string>{"Replay log \"" + pipe +
                                     "\" is a FIFO, not a regular file. The replay log is off."});
}

// A full disk: the failure shows at the timed flush, or earlier when the buffer fills up.
TEST(RecordingFailure, FullDiskIsSaidOnceAndTurnsRecordingOff) {
  testsupport::TempDir dir;
  for (const bool bufferFills : {false, true}) {
    testsupport::FileThatCannotGrow full(dir.File("datalog.txt"));
    ASSERT_TRUE(full.Ready());
    const std::string written = "Recording file \"" + full.path() +
                                "\" could not be written: " + platform::ErrnoText(full.kError) +
                                ". Recording is off.";
    testing::RecordingSinks sinks;
    Recording recording(full.path(), sinks);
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
  testsupport::TempDir dir;
  testsupport::FileThatCannotGrow full(dir.File("datalog.txt"));
  ASSERT_TRUE(full.Ready());
  testing::RecordingSinks sinks;
  Recording recording(full.path(), sinks);
  ASSERT_TRUE(recording.SwitchOn());
  WriteTrace(recording, "Rx J1939\n");
  recording.SwitchOff();
  EXPECT_TRUE(recording.Failed());
  EXPECT_EQ(sinks.Lines(),
            std::vector<std::string>{"Recording file \"" + full.path() +
                                     "\" could not be closed: " + platform::ErrnoText(full.kError) +
                                     "; its last records may be missing."});
}
#endif

// The replay log is a record file too: the same failures, in its own words.
TEST(RecordingFailure, ReplayLogFailuresAreSaidOnceAndTurnItOff) {
  testsupport::TempDir dir;
  testing::RecordingSinks sinks;
  BusLog log(sinks);
  const std::string missing = dir.File("missing/datalog.log");
  EXPECT_FALSE(log.SwitchOn(missing));
  EXPECT_FALSE(log.IsOn());
  std::vector<std::string> expected = {"Replay log \"" + missing + "\" could not be opened: " +
                                       platform::ErrnoText(ENOENT) + ". The replay log is off."};
#ifndef _WIN32
  {
    testsupport::FileThatCannotGrow full(dir.File("datalog.log"));
    ASSERT_TRUE(full.Ready());
    int listened = 0;
    log.SetFailureListener([&] { ++listened; });
    ASSERT_TRUE(log.SwitchOn(full.path()));
    const std::uint8_t message[] = {0, 0, 0, 1, 0xF1, 0xFE, 0, 6, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8};
    log.WriteJ1939(message);
    log.FlushIfDue(kRecordingFlushMs);
    EXPECT_FALSE(log.IsOn());
    EXPECT_EQ(listened, 1);
    log.SwitchOff();
    expected.push_back("Replay log \"" + full.path() + "\" could not be written: " +
                       platform::ErrnoText(full.kError) + ". The replay log is off.");
  }
#endif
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
