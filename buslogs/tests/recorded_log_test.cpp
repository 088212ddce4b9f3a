// A recorded log read as one stream: the log and the J1708 file beside it interleaved by time,
// and a frame the caller cannot play counted on its own line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buslogs/recorded_log.h"
#include "testsupport/temp_dir.h"

namespace buslogs {
namespace {

TEST(RecordedLog, InterleavesTheJ1708FileByTimeAndCountsWhatTheCallerSkips) {
  RecordedLog log;
  log.OpenText("(10.000) can0 18FEF100#01\n(10.020) can0 18FEF100#02\n(10.010) can0 18FEF100#03\n",
               "(10.005) j1708 80 54 64 C8\n(10.020) j1708 80 54 65 C7\n(10.030) j1708 80 54 66 C6\n",
               "t.log");
  std::vector<std::pair<std::uint64_t, int>> order;  // time, first data byte
  LogFrame frame;
  while (log.Next(frame)) {
    order.emplace_back(frame.timeUs, frame.data[frame.kind == FrameKind::Can ? 0 : 2]);
    if (frame.kind == FrameKind::Can && frame.data[0] == 3) log.SkipLast("a test's refusal");
  }
  // A step back in time counts as none; at equal times the log's frame comes first.
  EXPECT_EQ(order, (std::vector<std::pair<std::uint64_t, int>>{{10'000'000, 1},
                                                               {10'005'000, 100},
                                                               {10'020'000, 2},
                                                               {10'020'000, 3},
                                                               {10'020'000, 101},
                                                               {10'030'000, 102}}));
  EXPECT_EQ(log.Skipped().count, 1u);
  EXPECT_EQ(log.Skipped().First(), "t.log line 3: a test's refusal");
  EXPECT_TRUE(log.HasJ1708File());
}

TEST(RecordedLog, OpensTheJ1708FileBesideTheLogWhenItIsThere) {
  testsupport::TempDir dir;
  dir.Write("drive.asc", "base hex  timestamps absolute\n 1.000 1 18FEF100x Rx d 1 01\n 1.5 1 ErrorFrame\n");
  RecordedLog alone;
  std::string error;
  ASSERT_TRUE(alone.Open(dir.File("drive.asc"), "drive.asc", error)) << error;
  EXPECT_FALSE(alone.HasJ1708File());
  EXPECT_EQ(alone.Format().name, "asc");

  dir.Write("drive.j1708.asc", "(0.5) j1708 80 54 64 C8\n(0.6) j1708 80 54\n");
  RecordedLog both;
  ASSERT_TRUE(both.Open(dir.File("drive.asc"), "drive.asc", error)) << error;
  EXPECT_TRUE(both.HasJ1708File());
  LogFrame frame;
  ASSERT_TRUE(both.Next(frame));
  EXPECT_EQ(frame.kind, FrameKind::J1708);
  ASSERT_TRUE(both.Next(frame));
  EXPECT_EQ(frame.kind, FrameKind::Can);
  EXPECT_FALSE(both.Next(frame));
  EXPECT_EQ(both.Skipped().count, 2u);
  EXPECT_EQ(both.Skipped().First(), "drive.asc line 3: an error frame")
      << "the log's first, then the J1708 file's";

  RecordedLog missing;
  EXPECT_FALSE(missing.Open(dir.File("missing.log"), "missing.log", error));
  EXPECT_EQ(error, "missing.log does not exist");
  EXPECT_FALSE(missing.Open(dir.File("drive.asc"), "drive.asc", error, 10));
  EXPECT_EQ(error, "drive.asc is larger than 10 bytes");
}

}  // namespace
}  // namespace buslogs
