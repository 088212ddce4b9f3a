#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/directory_entries.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(ScanDirectoryEntries, ListsFilesAndDirectoriesMatchingThePattern) {
  testsupport::TempDir dir;
  dir.Write("RP121032.INI", "x");
  dir.Write("RP121032.INI.bak-2", "x");
  dir.Write("rp121032.ini.BAK-10", "x");
  dir.Write("RP121032.INI.bak-7/inside", "x");  // a directory that matches
  dir.Write("other.ini", "x");
#ifdef _WIN32
  // Symbolic links need a privilege an ordinary Windows user lacks; a second folder stands in.
  dir.Write("RP121032.INI.bak-8/inside", "x");
#else
  ::symlink("RP121032.INI.bak-7", dir.File("RP121032.INI.bak-8").c_str());
#endif

  const auto entries = platform::ScanDirectoryEntries(dir.path(), "RP121032.INI.bak-*");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "RP121032.INI.bak-2");
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[1].name, "RP121032.INI.bak-7");
  EXPECT_TRUE(entries[1].isDirectory);
  EXPECT_EQ(entries[2].name, "RP121032.INI.bak-8");
  EXPECT_TRUE(entries[2].isDirectory);  // a link counts as what it points to
  EXPECT_EQ(entries[3].name, "rp121032.ini.BAK-10");
  EXPECT_FALSE(entries[3].isDirectory);
}

TEST(ScanDirectoryEntries, MissingDirectoryGivesNothing) {
  testsupport::TempDir dir;
  EXPECT_TRUE(platform::ScanDirectoryEntries(dir.File("none"), "*").empty());
  EXPECT_TRUE(platform::ScanDirectoryEntries(dir.path(), "*").empty());  // "." and ".." are left out
}

}  // namespace
