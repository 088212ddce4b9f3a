#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/write_rights.h"
#include "testsupport/ordinary_user.h"
#include "testsupport/temp_dir.h"
#include "testsupport/wine.h"

namespace {

using platform::MissingRight;

// The answer of a check as a small number, so that a child process can hand it back: 0 for no
// problem, 1 + the missing right, 9 when the problem names another path than `where`.
int Code(const std::optional<platform::RightsProblem>& problem, const std::string& where) {
  if (!problem) return 0;
  if (problem->path != where) return 9;
  return 1 + static_cast<int>(problem->right);
}
int Code(MissingRight right) {
  return 1 + static_cast<int>(right);
}

struct RightsCase {
  const char* name;
  mode_t dirMode;
  mode_t fileMode;
  bool readOnlyIsFine;
  int expected;       // Code() of the answer
  bool problemInDir;  // the problem names the directory rather than the file
};
void PrintTo(const RightsCase& c, std::ostream* os) {
  *os << c.name;
}

// The RP1210 directory and its files belong to the administrator; an ordinary user asks.
class ReplaceRightsOfOrdinaryUser : public ::testing::TestWithParam<RightsCase> {};

TEST_P(ReplaceRightsOfOrdinaryUser, NamesTheMissingRight) {
  if (!testsupport::CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root to act as another user";
  const RightsCase& c = GetParam();
  testsupport::TempDir tmp;
  ::chmod(tmp.path().c_str(), 0755);
  const std::string dir = tmp.path() + "/rp1210";
  const std::string file = tmp.Write("rp1210/RI121032.INI", "[A]\nK=1\n");
  ::chmod(file.c_str(), c.fileMode);
  ::chmod(dir.c_str(), c.dirMode);
  const std::string where = c.problemInDir ? dir : file;
  EXPECT_EQ(testsupport::RunAsOrdinaryUser([&] {
              return Code(platform::CheckReplaceRights(dir + "/ri121032.ini", c.readOnlyIsFine), where);
            }),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceRightsOfOrdinaryUser,
    ::testing::Values(
        RightsCase{"all_granted", 0777, 0666, false, 0, false},
        RightsCase{"file_not_writable", 0777, 0644, false, Code(MissingRight::WriteFile), false},
        RightsCase{"file_checked_before_directory", 0755, 0644, false, Code(MissingRight::WriteFile), false},
        RightsCase{"directory_not_writable", 0755, 0666, false, Code(MissingRight::WriteDirectory), true},
        RightsCase{"file_not_readable", 0777, 0622, false, Code(MissingRight::ReadFile), false},
        RightsCase{"sticky_directory_of_another_owner", 01777, 0666, false,
                   Code(MissingRight::WriteDirectory), true},
        RightsCase{"read_only_left_to_the_caller", 0777, 0444, true, 0, false},
        RightsCase{"read_only_reported", 0777, 0444, false, Code(MissingRight::WriteFile), false}),
    [](const auto& p) { return std::string(p.param.name); });

// A master file that is a symbolic link into another folder is replaced in that folder: its rights
// count, not those of the folder the link stands in.
TEST(ReplaceRightsOfOrdinaryUser, LookAtTheFolderOfALinksTarget) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#else
  if (!testsupport::CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root to act as another user";
  struct Case {
    mode_t linkDirMode;
    mode_t targetDirMode;
    int expected;
  };
  for (const Case& c : {Case{0755, 0777, 0}, Case{0777, 0755, Code(MissingRight::WriteDirectory)}}) {
    testsupport::TempDir tmp;
    ::chmod(tmp.path().c_str(), 0755);
    const std::string target = tmp.Write("real/rp121032.ini", "[A]\nK=1\n");
    ::chmod(target.c_str(), 0666);
    tmp.Write("rp1210/other.ini", "");
    ASSERT_EQ(::symlink(target.c_str(), tmp.File("rp1210/RP121032.INI").c_str()), 0);
    ::chmod(tmp.File("rp1210").c_str(), c.linkDirMode);
    ::chmod(tmp.File("real").c_str(), c.targetDirMode);
    EXPECT_EQ(testsupport::RunAsOrdinaryUser([&] {
                return Code(platform::CheckReplaceRights(tmp.File("rp1210/rp121032.ini")), tmp.File("real"));
              }),
              c.expected)
        << std::oct << c.linkDirMode << " " << c.targetDirMode;
  }
#endif
}

TEST(ReplaceRights, ReadOnlyAttributeAndMissingFileAreReportedToAnyUser) {
  testsupport::TempDir dir;
  const std::string file = dir.Write("RP121032.INI", "x");
  EXPECT_FALSE(platform::CheckReplaceRights(file));
  testsupport::TempDir::MakeReadOnly(file);
  const auto problem = platform::CheckReplaceRights(dir.File("rp121032.ini"));
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->right, MissingRight::WriteFile);
  const std::string named = file;  // the file's own name, found without regard to case
  EXPECT_EQ(problem->path, named);
  EXPECT_EQ(platform::DescribeRightsProblem(*problem),
            "write permission on the file [" + named + "] is missing (the file is read-only)");
  // Wine derives a file's access list from its Unix mode, so there the attribute also takes away
  // the right to clear it, which Windows leaves.
  if (!testsupport::RunningUnderWine()) {
    EXPECT_FALSE(platform::CheckReplaceRights(file, true));
  }

  const auto missing = platform::CheckReplaceRights(dir.File("none.ini"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->right, MissingRight::ReadFile);
  EXPECT_EQ(platform::DescribeRightsProblem(*missing),
            "read permission on the file [" + dir.File("none.ini") + "] is missing (" +
                platform::SystemErrorText(platform::kErrorNotFound) + ")");
}

TEST(CreateRights, DirectoryMustBeWritable) {
  testsupport::TempDir tmp;
  EXPECT_FALSE(platform::CheckCreateRights(tmp.path()));
  const auto missing = platform::CheckCreateRights(tmp.File("none"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->right, MissingRight::WriteDirectory);
  EXPECT_EQ(platform::DescribeRightsProblem(*missing),
            "write permission on the directory [" + tmp.File("none") + "] is missing (" +
                platform::SystemErrorText(platform::kErrorNotFound) + ")");

  if (!testsupport::CanRunAsOrdinaryUser()) GTEST_SKIP() << "needs root to act as another user";
  ::chmod(tmp.path().c_str(), 0755);
  EXPECT_EQ(testsupport::RunAsOrdinaryUser(
                [&] { return Code(platform::CheckCreateRights(tmp.path()), tmp.path()); }),
            Code(MissingRight::WriteDirectory));
  ::chmod(tmp.path().c_str(), 0777);
  EXPECT_EQ(testsupport::RunAsOrdinaryUser(
                [&] { return Code(platform::CheckCreateRights(tmp.path()), tmp.path()); }),
            0);
}

}  // namespace
