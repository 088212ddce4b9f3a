/*
 * Tests the profile reader and writer in platform. Table-driven cases check two things: a one-shot
 * ReadProfileString and a parsed ProfileDocument answer alike, and WriteProfileString changes a
 * single key while keeping line endings, comments, key spelling, encoding, permissions and links.
 * Each test writes its input through TempDir, calls the platform function, and compares the bytes
 * read back with TempDir::Read. Platform blocks cover what each file system has to keep:
 * attributes and the lock file on Windows, and mode, owner, symbolic links, hard links and
 * temporaries on POSIX. Failures are checked by the return value and by the error code or
 * FileProblem the call fills in.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

// One read case: the file's whole text, the section and key asked for, whether the key must be
// found, and the value expected. On a miss the expected value is empty, not the stale text the
// caller put in beforehand.
struct ReadCase {
  const char* name;
  const char* file;
  const char* section;
  const char* key;
  bool found;
  const char* value;
};
// Lets gtest name a failing parameter by its case name instead of printing the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

// Both read paths are run on the same file, so a parser change that reaches only one of them fails
// here.
TEST_P(ProfileRead, FollowsWindowsSemantics) {
  const ReadCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Write("test.ini", c.file);
  // Seeded with text so that a miss has to clear the caller's value rather than leave it as it
  // was.
  std::string value = "stale";
  platform::FileProblem problem;
  EXPECT_EQ(platform::ReadProfileString(path, c.section, c.key, value, &problem), c.found);
  EXPECT_EQ(value, c.value);
  EXPECT_FALSE(problem);  // the file was read: a miss is a missing key

  // A document parsed once answers exactly as the single read does.
  platform::ProfileDocument document;
  ASSERT_TRUE(document.Load(path));
  // value_or("") turns a miss into the same empty string the single read leaves behind.
  const auto found = document.Find(c.section, c.key);
  EXPECT_EQ(found.has_value(), c.found);
  EXPECT_EQ(std::string(found.value_or("")), c.value);
}

// Case names become test names, so they hold only letters, digits and underscores. Traced rules:
// one_pair_only strips just the outer pair of quotes, so ""x"" gives "x"; first_section_only
// searches only the first [A] and misses the key in the repeated one; value_with_equals splits at
// the first '='.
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
        ReadCase{"value_with_equals", "[A]\nKey=a=b\n", "A", "Key", true, "a=b"},
        ReadCase{"no_final_newline", "[A]\nKey=last", "A", "Key", true, "last"},
        ReadCase{"key_in_other_section", "[B]\nKey=1\n[A]\n", "A", "Key", false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// A key line without '=' before the real one: our reader skips it on every system (Windows' own
// would take it as the key, without a value, and answer as for a missing key).
TEST(ProfileRead, LineWithoutEquals) {
  TempDir dir;
  const std::string path = dir.Write("test.ini", "[A]\nKey\nKey=v\n");
  std::string value = "stale";
  // The bare Key line neither matched nor ended the search: the key is found, and its value comes
  // from the line that follows.
  EXPECT_TRUE(platform::ReadProfileString(path, "A", "Key", value));
  EXPECT_EQ(value, "v");
}

// Three outcomes that all return false are told apart through FileProblem: Missing for an absent
// file, NotRegular for a directory or a FIFO, and an empty problem when the file was read but the
// key is absent.
TEST(ProfileRead, TellsAMissingFileAndAnUnreadableOneFromAMissingKey) {
  TempDir dir;
  std::string value;
  platform::FileProblem problem;
  EXPECT_FALSE(platform::ReadProfileString(dir.File("none.ini"), "A", "K", value, &problem));
  EXPECT_EQ(problem.kind, platform::FileProblemKind::Missing);

#ifndef _WIN32
  ::mkdir(dir.File("folder.ini").c_str(), 0700);
  // Opening a FIFO for reading blocks until a writer appears, so the reader has to reject it by
  // its type for this test to finish.
  ASSERT_EQ(::mkfifo(dir.File("pipe.ini").c_str(), 0600), 0);
  for (const char* name : {"folder.ini", "pipe.ini"}) {
    EXPECT_FALSE(platform::ReadProfileString(dir.File(name), "A", "K", value, &problem)) << name;
    EXPECT_EQ(problem.kind, platform::FileProblemKind::NotRegular) << name;
  }
#endif

  // The file is stored in mixed case and asked for in upper case. The name is matched without
  // regard to case even on a case-sensitive file system.
  dir.Write("MiXeD.Ini", "[A]\nK=v\n");
  EXPECT_TRUE(platform::ReadProfileString(dir.File("MIXED.INI"), "A", "K", value, &problem));
  EXPECT_EQ(value, "v");
  // The same FileProblem is reused after the earlier failures, so a successful open must reset it:
  // a plain missing key leaves it empty.
  EXPECT_FALSE(platform::ReadProfileString(dir.File("MIXED.INI"), "A", "Other", value, &problem));
  EXPECT_FALSE(problem);
}

// One write case: the file's text before the write, the entry written, and the exact bytes
// expected after it.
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

// After the byte comparison the value is read back, so the writer's output must stay readable by
// ReadProfileString for the same section and key. err is printed if the write fails.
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

// Replacing matches section and key without regard to case and rewrites only that line. It keeps
// CRLF, comments, blank lines, the file's key spelling and its indent, but drops the spaces around
// '='. A new key goes after the section's last key and before the blank line that ends it. New
// lines copy the file's line ending and use LF when the file has none. An added key leaves a
// missing final line break missing, while an added section always ends with one.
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
        WriteCase{"add_section_crlf", "[A]\r\nK=1", "B", "K", "2", "[A]\r\nK=1\r\n[B]\r\nK=2\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// The hard-link test shows that a write puts a new file in place. Even so, a read-only file must
// fail with kErrorAccessDenied and keep its bytes.
TEST(ProfileWrite, RefusesReadOnlyFileAndLeavesItIntact) {
  TempDir dir;
  const std::string path = dir.Write("ro.ini", "[A]\nK=1\n");
  TempDir::MakeReadOnly(path);
  int err = 0;
  EXPECT_FALSE(platform::WriteProfileString(path, "A", "K", "2", &err));
  EXPECT_EQ(err, platform::kErrorAccessDenied);
  EXPECT_EQ(TempDir::Read(path), "[A]\nK=1\n");
}

#ifdef _WIN32
// ReplaceFile keeps the file's attributes; the name's case is the file system's concern.
TEST(ProfileWrite, KeepsAttributesAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.Write("RI121032.INI", "[A]\r\nK=1\r\n");
  // The wide form of the path is what the W variants of the attribute calls take.
  const std::wstring wide = platform::FileSystemPath(path).wstring();
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  // The file is written through a lower-case spelling of its name, and its hidden attribute must
  // survive the replacement.
  ASSERT_TRUE(platform::WriteProfileString(dir.File("ri121032.ini"), "A", "K", "2"));
  EXPECT_NE(::GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(TempDir::Read(path), "[A]\r\nK=2\r\n");
  // Only the hidden lock file that every writer of the folder takes stays beside it.
  EXPECT_EQ(platform::ScanDirectory(dir.path(), "*"), (std::vector<std::string>{".kvlock", "RI121032.INI"}));
}

// What Windows' own profile reader takes from files our writer changed: one that another program
// wrote in UTF-16, and an ANSI one (the code page's letters are stored as such).
TEST(ProfileWrite, KeepsTheEncodingOfTheFile) {
  TempDir dir;
  // UTF-16 little-endian with a byte order mark and CRLF. The length is passed because the text
  // holds NUL bytes, which would end a C string.
  const std::string utf16 =
      dir.Write("utf16.ini", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0K\0=\0\x31\0\r\0\n\0", 22));
  // The UTF-8 value is stored as UTF-16, with the mark and CRLF kept, and the read converts it
  // back to the same UTF-8 bytes.
  ASSERT_TRUE(platform::WriteProfileString(utf16, "A", "K", "Caf\xC3\xA9"));
  EXPECT_EQ(TempDir::Read(utf16), std::string("\xFF\xFE[\0A\0]\0\r\0\n\0K\0=\0C\0a\0f\0\xE9\0\r\0\n\0", 28));
  std::string value;
  EXPECT_TRUE(platform::ReadProfileString(utf16, "A", "K", value));
  EXPECT_EQ(value, "Caf\xC3\xA9");

  const std::string ansi = dir.Write("ansi.ini", "[A]\r\nK=1\r\n");
  // In an ANSI file the value is converted to the code page on write and back to UTF-8 on read.
  ASSERT_TRUE(platform::WriteProfileString(ansi, "A", "K", "Caf\xC3\xA9"));
  EXPECT_TRUE(platform::ReadProfileString(ansi, "A", "K", value));
  EXPECT_EQ(value, "Caf\xC3\xA9");
  // A letter the code page has no place for is refused, not written as a question mark.
  int err = 0;
  EXPECT_FALSE(platform::WriteProfileString(ansi, "A", "K", "\xE6\x97\xA5", &err));
  EXPECT_NE(err, 0);
  // The refused write left the earlier value in place.
  EXPECT_TRUE(platform::ReadProfileString(ansi, "A", "K", value));
  EXPECT_EQ(value, "Caf\xC3\xA9");
}

// A file that does not exist yet is created with the section header and then the key.
TEST(ProfileWrite, NewFilesUseCrLf) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteProfileString(dir.File("new.ini"), "S", "K", "V"));
  EXPECT_EQ(TempDir::Read(dir.File("new.ini")), "[S]\r\nK=V\r\n");
}
#else
// The write goes through a lower-case name to the upper-case file. It must change that file, keep
// mode 0640 and leave no .tmp file beside it.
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

// On POSIX a new file gets LF line endings, where Windows gets CRLF.
TEST(ProfileWrite, NewFilesUseLf) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteProfileString(dir.File("new.ini"), "S", "K", "V"));
  EXPECT_EQ(TempDir::Read(dir.File("new.ini")), "[S]\nK=V\n");
}
#endif

// Files another program saved with a byte order mark: the section on the first line is found, and
// a write keeps the mark (and UTF-16) so that the program can still read the file.
TEST(ProfileWrite, KeepsAByteOrderMark) {
  TempDir dir;
  // A UTF-8 mark in front of the first section header must not hide that header from the reader.
  const std::string utf8 = dir.Write("utf8.ini", "\xEF\xBB\xBF[A]\nK=1\n");
  std::string value;
  EXPECT_TRUE(platform::ReadProfileString(utf8, "A", "K", value));
  EXPECT_EQ(value, "1");
  ASSERT_TRUE(platform::WriteProfileString(utf8, "A", "K", "2"));
  // The rewrite puts the mark back at the front of the file.
  EXPECT_EQ(TempDir::Read(utf8), "\xEF\xBB\xBF[A]\nK=2\n");

  // UTF-16 with LF-only lines: the write keeps both the encoding and the LF endings.
  const std::string utf16 = dir.Write("utf16.ini", std::string("\xFF\xFE[\0A\0]\0\n\0K\0=\0\x31\0\n\0", 18));
  ASSERT_TRUE(platform::WriteProfileString(utf16, "A", "K", "2"));
  const std::string written("\xFF\xFE[\0A\0]\0\n\0K\0=\0\x32\0\n\0", 18);
  EXPECT_EQ(TempDir::Read(utf16), written);
  // Bytes that are no UTF-8 have no UTF-16 form: refused, rather than stored as another name.
  int err = 0;
  // A key holding a byte that is not valid UTF-8 cannot be converted, so the write fails and the
  // file stays byte for byte as it was written above.
  EXPECT_FALSE(platform::WriteProfileString(utf16, "A", "K\xFF", "3", &err));
  EXPECT_NE(err, 0);
  EXPECT_EQ(TempDir::Read(utf16), written);

  // Big-endian UTF-16: the file is read and rewritten in the same byte order, with its mark kept.
  const std::string bigEndian =
      dir.Write("utf16be.ini", std::string("\xFE\xFF\0[\0A\0]\0\n\0K\0=\0\x31\0\n", 18));
  EXPECT_TRUE(platform::ReadProfileString(bigEndian, "A", "K", value));
  EXPECT_EQ(value, "1");
  ASSERT_TRUE(platform::WriteProfileString(bigEndian, "A", "K", "Caf\xC3\xA9"));
  EXPECT_EQ(TempDir::Read(bigEndian), std::string("\xFE\xFF\0[\0A\0]\0\n\0K\0=\0C\0a\0f\0\xE9\0\n", 24));
}

// Texts that would add lines, sections or keys the caller did not write are refused, and the file
// stays as it was.
TEST(ProfileWrite, RefusesTextsThatWouldInjectLines) {
  // Each case pairs an entry with the exact message ProfileEntryProblem returns for it.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    const char* why;
  };
  // " ;K" shows that the key is checked after its leading blanks, which the reader trims from
  // keys.
  const Case cases[] = {
      {"A", "K", "1\r\nInjected=1", "the value holds a line break (CR or LF), which would start a new line"},
      {"A", "K", "1\n[Other]", "the value holds a line break (CR or LF), which would start a new line"},
      {"A", "K\nX", "1", "the key holds a line break (CR or LF), which would start a new line"},
      {"A\r", "K", "1", "the section name holds a line break (CR or LF), which would start a new line"},
      {"A]x", "K", "1", "the section name holds ']', which would end the section name early"},
      {"A", "K=1", "2", "the key holds '=', which would end the key early"},
      {"A", "[B]", "1",
       "the key starts with '[' or ';', which would make its line a section header or a comment"},
      {"A", " ;K", "1",
       "the key starts with '[' or ';', which would make its line a section header or a comment"},
  };
  TempDir dir;
  const std::string path = dir.Write("x.ini", "[A]\nK=0\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // WriteProfileString refuses each entry that ProfileEntryProblem names, with
    // kErrorInvalidArgument, and the check after it shows the file is left untouched.
    EXPECT_EQ(platform::ProfileEntryProblem(c.section, c.key, c.value), c.why);
    int err = 0;
    EXPECT_FALSE(platform::WriteProfileString(path, c.section, c.key, c.value, &err));
    EXPECT_EQ(err, platform::kErrorInvalidArgument);
    EXPECT_EQ(TempDir::Read(path), "[A]\nK=0\n");
  }
  // A NUL in the value is refused as well. The explicit length keeps the NUL that a C string would
  // cut off.
  EXPECT_EQ(platform::ProfileEntryProblem("A", "K", std::string("a\0b", 3)),
            "the value holds a NUL character");
  // An empty answer means the entry is accepted: spaces in names, and '=', ';', '[' and ']' inside
  // a value, are allowed.
  EXPECT_EQ(platform::ProfileEntryProblem("Sec tion", "Key", "a=b ;[c]"), "");
}

#ifndef _WIN32
// A write through a chain of links lands on the final target, and every link is still a link
// afterwards, so the new file is put at the target's path.
TEST(ProfileWrite, WritesThroughSymbolicLinksToTheirTarget) {
  TempDir dir;
  const std::string target = dir.Write("real/RI121032.INI", "[A]\nK=1\n");
  // A chain: an absolute link to a relative one.
  ASSERT_EQ(::symlink("real/RI121032.INI", dir.File("relative.ini").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("relative.ini").c_str(), dir.File("absolute.ini").c_str()), 0);
  ASSERT_TRUE(platform::WriteProfileString(dir.File("absolute.ini"), "A", "K", "2"));
  EXPECT_EQ(TempDir::Read(target), "[A]\nK=2\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("relative.ini")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("absolute.ini")));

  // A link to a file not there yet creates the file where the link points.
  ASSERT_EQ(::symlink("real/new.ini", dir.File("dangling.ini").c_str()), 0);
  // A dangling link: the new file is created at the path the link names, taken relative to the
  // link's folder.
  ASSERT_TRUE(platform::WriteProfileString(dir.File("dangling.ini"), "S", "K", "V"));
  EXPECT_EQ(TempDir::Read(dir.File("real/new.ini")), "[S]\nK=V\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("dangling.ini")));

  // A link that points to itself cannot be resolved, so the write fails with ELOOP.
  ASSERT_EQ(::symlink("loop.ini", dir.File("loop.ini").c_str()), 0);
  int err = 0;
  EXPECT_FALSE(platform::WriteProfileString(dir.File("loop.ini"), "A", "K", "1", &err));
  EXPECT_EQ(err, ELOOP);
}

// The written name gets a new file; another hard link keeps the old content.
TEST(ProfileWrite, HardLinksKeepTheOldContent) {
  // The written name gets a new file, so the second hard link still reaches the old content.
  TempDir dir;
  const std::string path = dir.Write("a.ini", "[A]\nK=1\n");
  ASSERT_EQ(::link(path.c_str(), dir.File("b.ini").c_str()), 0);
  ASSERT_TRUE(platform::WriteProfileString(path, "A", "K", "2"));
  EXPECT_EQ(TempDir::Read(path), "[A]\nK=2\n");
  EXPECT_EQ(TempDir::Read(dir.File("b.ini")), "[A]\nK=1\n");
}

TEST(ProfileWrite, KeepsOwnerGroupAndMode) {
  // Giving a file to another owner needs root, so the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempDir dir;
  const std::string path = dir.Write("user.ini", "[A]\nK=1\n");
  ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  ASSERT_TRUE(platform::WriteProfileString(path, "A", "K", "2"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  // The full mode, including the special bits under mask 07777, must survive the rewrite along
  // with the owner and group.
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

// Names made of a base name, ".kvtmp-" and exactly six letters or digits count as the writer's own
// temporaries. They are removed even when they belong to another file, as other.ini's does. Names
// with a suffix of another length, a dot in the suffix, or no base name are kept.
TEST(ProfileWrite, RemovesStaleTemporariesOfItsOwnNamingOnly) {
  TempDir dir;
  const std::string path = dir.Write("x.ini", "[A]\nK=1\n");
  dir.Write("x.ini.kvtmp-a1B2c3", "left by a killed writer");
  dir.Write("other.ini.kvtmp-ZZZZZZ", "left by a killed writer");
  const std::vector<std::string> kept = {"x.ini.backup", "x.ini.kvtmp-toolong", "x.ini.kvtmp-ab.d",
                                         ".kvtmp-abcdef"};
  for (const std::string& name : kept) dir.Write(name, "the user's");
  ASSERT_TRUE(platform::WriteProfileString(path, "A", "K", "2"));

  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = kept;
  expected.push_back("x.ini");
  std::sort(expected.begin(), expected.end());
  // Afterwards the folder must hold exactly the kept names plus x.ini.
  EXPECT_EQ(names, expected);
}

// What is not a regular file is refused with a distinct code: EINVAL for a FIFO and EISDIR for a
// directory.
TEST(ProfileWrite, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("pipe.ini").c_str(), 0600), 0);
  ::mkdir(dir.File("folder.ini").c_str(), 0700);
  int err = 0;
  EXPECT_FALSE(platform::WriteProfileString(dir.File("pipe.ini"), "A", "K", "1", &err));
  EXPECT_EQ(err, EINVAL);
  EXPECT_FALSE(platform::WriteProfileString(dir.File("folder.ini"), "A", "K", "1", &err));
  EXPECT_EQ(err, EISDIR);
}
#endif

}  // namespace
