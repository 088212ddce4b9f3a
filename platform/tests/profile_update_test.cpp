/*
 * Tests UpdateProfileFile, which hands a callback the parsed current file, or null when there is
 * none, and then replaces, removes or keeps the file as the returned ProfileUpdate says. It also
 * tests the folder lock that writers share. On Windows a write leaves a lock file in the folder,
 * and RemoveIdleProfileLock deletes it only while no one holds it open. On POSIX no lock file is
 * named and the removal has nothing to do.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>
#include <vector>

#include "platform/platform.h"
#include "testsupport/temp_dir.h"

namespace {

using platform::ProfileUpdate;
using testsupport::TempDir;

// Builds a ProfileUpdate from an action and, for Replace, the whole new text of the file.
ProfileUpdate Decide(ProfileUpdate::Action action, std::string text = {}) {
  return ProfileUpdate{action, std::move(text)};
}

TEST(ProfileUpdate, ReplacesRemovesOrKeepsTheFileAsDecided) {
  TempDir dir;
  const std::string path = dir.Write("master.ini", "[A]\r\nK=1\r\n");
  bool sawFile = false;
  // Text() gives the callback the file's exact current text before it decides.
  ASSERT_TRUE(platform::UpdateProfileFile(path, [&](const platform::ProfileDocument* current) {
    sawFile = current != nullptr && current->Text() == "[A]\r\nK=1\r\n";
    return Decide(ProfileUpdate::Action::Replace, "[A]\r\nK=2\r\n");
  }));
  EXPECT_TRUE(sawFile);
  EXPECT_EQ(TempDir::Read(path), "[A]\r\nK=2\r\n");

  // Remove deletes the file.
  ASSERT_TRUE(platform::UpdateProfileFile(
      path, [](const platform::ProfileDocument*) { return Decide(ProfileUpdate::Action::Remove); }));
  EXPECT_FALSE(platform::FileExists(path));

  // No file: the decision is asked with none, and removing nothing succeeds.
  bool sawNone = false;
  ASSERT_TRUE(platform::UpdateProfileFile(path, [&](const platform::ProfileDocument* current) {
    sawNone = current == nullptr;
    return Decide(ProfileUpdate::Action::Remove);
  }));
  EXPECT_TRUE(sawNone);
  EXPECT_FALSE(platform::FileExists(path));
}

// Keep succeeds on a read-only file because nothing is written. Replace and Remove fail with
// kErrorAccessDenied and leave the bytes as they were.
TEST(ProfileUpdate, AReadOnlyFileIsRefusedOnlyWhenItWouldChange) {
  TempDir dir;
  const std::string path = dir.Write("ro.ini", "[A]\nK=1\n");
  TempDir::MakeReadOnly(path);
  EXPECT_TRUE(platform::UpdateProfileFile(
      path, [](const platform::ProfileDocument*) { return Decide(ProfileUpdate::Action::Keep); }));
  for (const auto action : {ProfileUpdate::Action::Replace, ProfileUpdate::Action::Remove}) {
    int err = 0;
    EXPECT_FALSE(platform::UpdateProfileFile(
        path, [&](const platform::ProfileDocument*) { return Decide(action, "x"); }, &err));
    EXPECT_EQ(err, platform::kErrorAccessDenied);
    EXPECT_EQ(TempDir::Read(path), "[A]\nK=1\n");
  }
}

#ifdef _WIN32
// An installer takes away the lock file its own write made; a writer that holds the file open
// keeps it, and the next write makes a new one.
TEST(ProfileLock, TheIdleLockFileIsRemovedAndOneInUseStays) {
  TempDir dir;
  const std::string path = dir.Write("rp121032.ini", "[A]\r\nK=1\r\n");
  const std::string lockFile = platform::ProfileLockFile(dir.path());
  ASSERT_TRUE(platform::WriteProfileString(path, "A", "K", "2"));
  ASSERT_TRUE(platform::FileExists(lockFile));

  {
    const std::wstring wide = platform::FileSystemPath(lockFile).wstring();
    HANDLE held =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // While another handle holds the lock file open, the removal reports false and the file stays.
    EXPECT_FALSE(platform::RemoveIdleProfileLock(dir.path()));
    EXPECT_TRUE(platform::FileExists(lockFile));
    ::CloseHandle(held);
  }
  EXPECT_TRUE(platform::RemoveIdleProfileLock(dir.path()));
  EXPECT_EQ(platform::ScanDirectory(dir.path(), "*"), (std::vector<std::string>{"rp121032.ini"}));
  EXPECT_TRUE(platform::RemoveIdleProfileLock(dir.path()));  // nothing left to remove

  // The next write after the removal makes a new lock file.
  ASSERT_TRUE(platform::WriteProfileString(path, "A", "K", "3"));
  EXPECT_EQ(TempDir::Read(path), "[A]\r\nK=3\r\n");
  EXPECT_TRUE(platform::FileExists(lockFile));
}
#else
TEST(ProfileLock, PosixLocksTheDirectoryAndHasNoLockFile) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteProfileString(dir.File("rp121032.ini"), "A", "K", "1"));
  // No lock file is named on POSIX, RemoveIdleProfileLock succeeds, and the folder holds only the
  // written file.
  EXPECT_EQ(platform::ProfileLockFile(dir.path()), "");
  EXPECT_TRUE(platform::RemoveIdleProfileLock(dir.path()));
  EXPECT_EQ(platform::ScanDirectory(dir.path(), "*"), (std::vector<std::string>{"rp121032.ini"}));
}
#endif

}  // namespace
