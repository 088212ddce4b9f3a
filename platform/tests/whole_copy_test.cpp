#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/directory_entries.h"
#include "platform/platform.h"
#include "platform/whole_copy.h"
#include "testsupport/temp_dir.h"

namespace {

TEST(CopyFileWhole, CopiesEveryByteAndThePermissions) {
  testsupport::TempDir dir;
  // Line ends of both kinds, no final line end, a NUL and bytes above 127.
  const std::string content = std::string("; c\r\n[A]\nK=v\r\n\0\xff\xfe tail", 20);
  const std::string from = dir.Write("RP121032.INI", content);
#ifndef _WIN32
  ::chmod(from.c_str(), 0640);
#endif
  int error = 0;
  ASSERT_TRUE(platform::CopyFileWhole(dir.File("rp121032.ini"), dir.File("RP121032.INI.bak-1"), &error));
  EXPECT_EQ(testsupport::TempDir::Read(dir.File("RP121032.INI.bak-1")), content);
#ifndef _WIN32
  // Windows files have no mode bits to keep (their rights are the folder's inherited ones).
  struct stat st {};
  ::stat(dir.File("RP121032.INI.bak-1").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
  // Nothing else is left beside them.
  EXPECT_EQ(platform::ScanDirectoryEntries(dir.path(), "*").size(), 2u);
  EXPECT_EQ(platform::ScanDirectoryEntries(dir.path(), ".*").size(), 0u);
}

TEST(CopyFileWhole, NeverReplacesAnExistingName) {
  testsupport::TempDir dir;
  const std::string from = dir.Write("a.ini", "new");
  const std::string to = dir.Write("b.ini", "old");
  dir.Write("c/x", "");
  int error = 0;
  EXPECT_FALSE(platform::CopyFileWhole(from, to, &error));
  EXPECT_EQ(error, platform::kErrorAlreadyExists);
  EXPECT_EQ(testsupport::TempDir::Read(to), "old");
  EXPECT_FALSE(platform::CopyFileWhole(from, dir.File("c"), &error));  // a directory of that name
  EXPECT_EQ(error, platform::kErrorAlreadyExists);
  EXPECT_FALSE(platform::CopyFileWhole(dir.File("none.ini"), dir.File("d.ini"), &error));
  EXPECT_EQ(error, platform::kErrorNotFound);
  EXPECT_EQ(platform::ScanDirectoryEntries(dir.path(), ".*").size(), 0u);
}

}  // namespace
