#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

struct ReadCase {
  const char* name;
  const char* file;
  const char* section;
  const char* key;
  bool found;
  const char* value;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FollowsWindowsSemantics) {
  const ReadCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Write("test.ini", c.file);
  std::string value = "stale";
  EXPECT_EQ(platform::ReadProfileString(path, c.section, c.key, value), c.found);
  EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"plain", "[A]\nKey=Value\n", "A", "Key", true, "Value"},
        ReadCase{"case_insensitive", "[vendorinformation]\nname=X\n", "VendorInformation", "NAME", true, "X"},
        ReadCase{"trimmed", "[A]\n  Key \t=  spaced value \t\n", "A", "Key", true, "spaced value"},
        ReadCase{"crlf", "[A]\r\nKey=Value\r\nOther=2\r\n", "A", "Key", true, "Value"},
        ReadCase{"double_quotes", "[A]\nKey=\"quoted text\"\n", "A", "Key", true, "quoted text"},
        ReadCase{"single_quotes", "[A]\nKey='x'\n", "A", "Key", true, "x"},
        ReadCase{"one_pair_only", "[A]\nKey=\"\"x\"\"\n", "A", "Key", true, "\"x\""},
        ReadCase{"unbalanced_quote", "[A]\nKey=\"x\n", "A", "Key", true, "\"x"},
        ReadCase{"first_key_wins", "[A]\nKey=1\nKey=2\n", "A", "Key", true, "1"},
        ReadCase{"first_section_only", "[A]\nX=1\n[B]\n[A]\nKey=2\n", "A", "Key", false, ""},
        ReadCase{"comment_skipped", "[A]\n;Key=1\nKey=2\n", "A", "Key", true, "2"},
        ReadCase{"empty_value", "[A]\nDeviceParams=\n", "A", "DeviceParams", true, ""},
        ReadCase{"missing_key", "[A]\nKey=1\n", "A", "Nope", false, ""},
        ReadCase{"missing_section", "[A]\nKey=1\n", "B", "Key", false, ""},
        ReadCase{"line_without_equals", "[A]\nKey\nKey=v\n", "A", "Key", true, "v"},
        ReadCase{"value_with_equals", "[A]\nKey=a=b\n", "A", "Key", true, "a=b"},
        ReadCase{"no_final_newline", "[A]\nKey=last", "A", "Key", true, "last"},
        ReadCase{"key_in_other_section", "[B]\nKey=1\n[A]\n", "A", "Key", false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ProfileRead, MissingFileAndMixedCaseFileName) {
  TempDir dir;
  std::string value;
  EXPECT_FALSE(platform::ReadProfileString(dir.File("none.ini"), "A", "K", value));
  dir.Write("MiXeD.Ini", "[A]\nK=v\n");
  EXPECT_TRUE(platform::ReadProfileString(dir.File("MIXED.INI"), "A", "K", value));
  EXPECT_EQ(value, "v");
}

struct WriteCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheOneKey) {
  const WriteCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Write("x.ini", c.before);
  int err = 0;
  ASSERT_TRUE(platform::WriteProfileString(path, c.section, c.key, c.value, &err)) << err;
  EXPECT_EQ(TempDir::Read(path), c.after);
  std::string read;
  EXPECT_TRUE(platform::ReadProfileString(path, c.section, c.key, read));
  EXPECT_EQ(read, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"replace_keeps_crlf_and_comments",
                  "; "
                  "head\r\n[ProtocolInformation100]\r\nProtocolString=J1939\r\nProtocolParams=A,B\r\n\r\n[X]"
                  "\r\nY=1\r\n",
                  "ProtocolInformation100", "protocolparams", "A,B,FAST_TRANSPORT",
                  "; "
                  "head\r\n[ProtocolInformation100]\r\nProtocolString=J1939\r\nProtocolParams=A,B,FAST_"
                  "TRANSPORT\r\n\r\n[X]\r\nY=1\r\n"},
        WriteCase{"replace_keeps_key_spelling", "[A]\n  Key = old\n", "a", "KEY", "new", "[A]\n  Key=new\n"},
        WriteCase{"add_key_at_section_end", "[A]\nK1=1\n\n[B]\nK=2\n", "A", "K2", "x",
                  "[A]\nK1=1\nK2=x\n\n[B]\nK=2\n"},
        WriteCase{"add_key_last_line_without_end", "[A]\nK1=1", "A", "K2", "x", "[A]\nK1=1\nK2=x"},
        // A CR without its LF ends no line: the entry must not be glued to the line before.
        WriteCase{"add_key_last_line_ending_in_cr", "[A]\nK1=1\r", "A", "K2", "x", "[A]\nK1=1\r\nK2=x"},
        WriteCase{"add_section", "[A]\nK=1", "B", "K", "2", "[A]\nK=1\n[B]\nK=2\n"},
        WriteCase{"new_file_content", "", "S", "K", "V", "[S]\nK=V\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ProfileWrite, RefusesReadOnlyFileAndLeavesItIntact) {
  TempDir dir;
  const std::string path = dir.Write("ro.ini", "[A]\nK=1\n");
  ::chmod(path.c_str(), 0444);
  int err = 0;
  EXPECT_FALSE(platform::WriteProfileString(path, "A", "K", "2", &err));
  EXPECT_EQ(err, EACCES);
  EXPECT_EQ(TempDir::Read(path), "[A]\nK=1\n");
}

TEST(ProfileWrite, KeepsPermissionsAndMixedCaseName) {
  TempDir dir;
  const std::string path = dir.Write("RI121032.INI", "[A]\nK=1\n");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(platform::WriteProfileString(dir.File("ri121032.ini"), "A", "K", "2"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(TempDir::Read(path), "[A]\nK=2\n");
  EXPECT_FALSE(platform::FileExists(path + ".tmp"));
}

}  // namespace
