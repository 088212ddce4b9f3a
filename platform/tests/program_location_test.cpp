/*
 * Tests where the running program lives, how driver library names map to native file names, and
 * the file checks and path normalising of the platform layer. Every expectation is
 * platform-specific where the systems differ: Windows keeps names and backslashes, POSIX
 * lower-cases library names and resolves paths against what exists on disk. The normalising cases
 * on POSIX create real folders and a symbolic link, because the expected result for a path through
 * a link depends on where the link leads.
 */
#include <gtest/gtest.h>

#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/file_checks.h"
#include "platform/platform.h"
#include "platform/program_location.h"
#include "testsupport/temp_dir.h"

namespace {

// The test binary itself must sit in the directory returned, so the check looks for the file under
// its platform name there.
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
  // On POSIX the name is lower-cased and a ".dll" suffix of any case becomes ".so"; a name without
  // a suffix, as "Zb_U98", just gains ".so".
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
  // A directory exists but cannot be opened for reading, and neither can an empty path.
  EXPECT_FALSE(platform::CanOpenForReading(dir.path()));
  EXPECT_FALSE(platform::CanOpenForReading(dir.File("missing.s19")));
  EXPECT_FALSE(platform::CanOpenForReading(""));
  // A relative name is joined onto the current directory.
  EXPECT_EQ(platform::AbsolutePath("y"), platform::JoinPath(platform::CurrentDirectory(), "y"));
}

// A path a user typed is remembered in its plain form, naming the file the system opens for it.
TEST(FileChecks, AbsolutePathsAreNormalised) {
  testsupport::TempDir dir;
  const std::string cwd = platform::CurrentDirectory();
  const struct {
    std::string path;
    std::string normal;
  } cases[] = {
#ifdef _WIN32
      {"C:\\x\\.\\y\\..\\z.s19", "C:\\x\\z.s19"},
      {"C:/x//y/z.s19", "C:\\x\\y\\z.s19"},
      {"fw\\..\\z.s19", platform::JoinPath(cwd, "z.s19")},
#else
      {"/x/y", "/x/y"},
      {"/x/./y//z.s19", "/x/y/z.s19"},
      {"/x/y/../z.s19", "/x/z.s19"},  // no such folder: by the text
      {"/../../z.s19", "/z.s19"},
      {"./fw/./z.s19", cwd + "/fw/z.s19"},
      {dir.File("fw") + "/../z.s19", dir.File("z.s19")},
      // A link's ".." is that of the folder it leads to.
      {dir.File("link") + "/../z.s19", dir.File("real/z.s19")},
      {dir.File("real/sub") + "/././/z.s19", dir.File("real/sub/z.s19")},
#endif
  };
#ifndef _WIN32
  // The table is built first, but these files and the link must exist before AbsolutePath runs,
  // since paths that exist are resolved through the disk and not only by their text.
  dir.Write("fw/z.s19", "");
  dir.Write("real/sub/z.s19", "");
  ASSERT_EQ(::symlink(dir.File("real/sub").c_str(), dir.File("link").c_str()), 0);
#endif
  // The input path is printed on failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(platform::AbsolutePath(c.path), c.normal) << c.path;
}

}  // namespace
