#include <gtest/gtest.h>

#include <string>

#include "platform/file_checks.h"
#include "platform/platform.h"
#include "platform/program_location.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(ProgramLocation, DirectoryOfTheRunningExecutable) {
  const std::string dir = platform::ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(platform::IsAbsolutePath(dir));
#ifdef _WIN32
  EXPECT_TRUE(platform::FileExists(platform::JoinPath(dir, "platform_tests.exe")));
#else
  EXPECT_TRUE(platform::FileExists(platform::JoinPath(dir, "platform_tests")));
#endif
}

TEST(ProgramLocation, NativeLibraryFileNames) {
#ifdef _WIN32
  // The Windows name is the native one.
  EXPECT_EQ(platform::NativeLibraryFileName("ZB_U2K.dll"), "ZB_U2K.dll");
  EXPECT_EQ(platform::NativeLibraryFileName("ZB_H.DLL"), "ZB_H.DLL");
#else
  EXPECT_EQ(platform::NativeLibraryFileName("ZB_U2K.dll"), "zb_u2k.so");
  EXPECT_EQ(platform::NativeLibraryFileName("ZB_H.DLL"), "zb_h.so");
  EXPECT_EQ(platform::NativeLibraryFileName("Zb_U98"), "zb_u98.so");
#endif
}

TEST(FileChecks, DirectoriesReadableFilesAndAbsolutePaths) {
  testsupport::TempDir dir;
  const std::string file = dir.Write("a.s19", "S9030000FC\n");
  EXPECT_TRUE(platform::DirectoryExists(dir.path()));
  EXPECT_FALSE(platform::DirectoryExists(file));
  EXPECT_TRUE(platform::CanOpenForReading(file));
  EXPECT_FALSE(platform::CanOpenForReading(dir.path()));
  EXPECT_FALSE(platform::CanOpenForReading(dir.File("missing.s19")));
  EXPECT_FALSE(platform::CanOpenForReading(""));
  EXPECT_EQ(platform::AbsolutePath("/x/y"), "/x/y");
  EXPECT_EQ(platform::AbsolutePath("y"), platform::JoinPath(platform::CurrentDirectory(), "y"));
}

}  // namespace
