#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testsupport/driver_files.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ScopedEnvironment;
using testsupport::TempDir;

// The RP1210 directory without the override: /rp1210, or where Windows keeps itself (found
// without the platform layer).
std::string DefaultDirectory() {
#ifdef _WIN32
  const char* windir = std::getenv("windir");
  return windir != nullptr ? windir : "";
#else
  return "/rp1210";
#endif
}

TEST(Paths, Rp1210DirectoryFromEnvironment) {
  const std::string fallback = DefaultDirectory();
  ASSERT_FALSE(fallback.empty());
  {
    ScopedEnvironment set("RP1210_DIR", "/tmp/somewhere");
    EXPECT_EQ(platform::Rp1210Directory(), "/tmp/somewhere");
  }
  {
    ScopedEnvironment set("RP1210_DIR", "");
    EXPECT_EQ(platform::Rp1210Directory(), fallback);
  }
  ScopedEnvironment unset("RP1210_DIR", std::nullopt);
  EXPECT_EQ(platform::Rp1210Directory(), fallback);
}

TEST(Paths, JoinAndAbsolute) {
  const char sep = platform::kPathSeparator;
  EXPECT_EQ(platform::JoinPath("/a", "b.ini"), std::string("/a") + sep + "b.ini");
  EXPECT_EQ(platform::JoinPath("/a/", "b.ini"), "/a/b.ini");
  EXPECT_EQ(platform::JoinPath("", "b.ini"), "b.ini");
  EXPECT_TRUE(platform::IsAbsolutePath("/a"));
  EXPECT_FALSE(platform::IsAbsolutePath("a/b"));
  EXPECT_FALSE(platform::IsAbsolutePath(""));
#ifdef _WIN32
  EXPECT_EQ(platform::JoinPath("C:\\Windows", "rp121032.ini"), "C:\\Windows\\rp121032.ini");
  EXPECT_EQ(platform::JoinPath("C:\\", "rp121032.ini"), "C:\\rp121032.ini");
  for (const char* absolute : {"C:\\x", "c:/x", "\\\\server\\share", "\\x"}) {
    EXPECT_TRUE(platform::IsAbsolutePath(absolute)) << absolute;
  }
  EXPECT_FALSE(platform::IsAbsolutePath("C:x"));  // relative to the drive's current directory
#endif
}

// A user profile such as "C:\Users\José Müller" holds a blank and letters outside ASCII.
TEST(Paths, NamesWithBlanksAndLettersOutsideAscii) {
  TempDir dir;
  const std::string name = "Jos\xC3\xA9 M\xC3\xBCller \xE6\x97\xA5\xE6\x9C\xAC";
  const std::string file = dir.Write(name + "/RI121032.INI", "[VendorInformation]\r\nName=Caf\xC3\xA9\r\n");
  EXPECT_TRUE(platform::FileExists(file));
  std::string value;
  EXPECT_TRUE(platform::ReadProfileString(file, "VendorInformation", "Name", value));
  ASSERT_TRUE(platform::WriteProfileString(file, "VendorInformation", "Devices", "1"));
  EXPECT_TRUE(platform::ReadProfileString(file, "VendorInformation", "Devices", value));
  EXPECT_EQ(value, "1");
  EXPECT_TRUE(platform::CopyFileNoOverwrite(file, dir.File(name + "/copy of \xC3\xA9.ini")));
  EXPECT_EQ(platform::ScanDirectory(dir.File(name), "*.ini"),
            (std::vector<std::string>{"RI121032.INI", "copy of \xC3\xA9.ini"}));
  std::FILE* stream = platform::OpenFile(dir.File(name + "/log \xC3\xA9.txt"), "w");
  ASSERT_NE(stream, nullptr);
  std::fclose(stream);
  EXPECT_TRUE(platform::FileExists(dir.File(name + "/log \xC3\xA9.txt")));
}

#ifndef _WIN32
// Windows matches every part of a path without regard to case, as its file systems do.
TEST(Paths, ResolveMatchesFileNameCaseButKeepsDirectoryCase) {
  TempDir dir;
  dir.Write("Sub/rp121032.ini", "x");
  EXPECT_EQ(platform::ResolvePath(dir.File("Sub/RP121032.INI")), dir.File("Sub/rp121032.ini"));
  EXPECT_TRUE(platform::FileExists(dir.File("Sub/Rp121032.Ini")));
  // The directory part is not folded.
  EXPECT_FALSE(platform::FileExists(dir.File("SUB/rp121032.ini")));
  EXPECT_EQ(platform::ResolvePath(dir.File("Sub/none.ini")), dir.File("Sub/none.ini"));
}
#endif

#ifdef _WIN32
// Installed vendor DLLs sit in the system directory: the Windows directory answers the bare name,
// which the loader's safe search finds; any other RP1210 directory (the override) its own file.
TEST(VendorLibrary, BareNameForTheWindowsDirectoryAndFilesOfAnOverride) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(platform::VendorLibraryPath("RI121032.DLL", &error, DefaultDirectory()).value(), "RI121032.DLL");
  EXPECT_EQ(platform::VendorLibraryPath("ra1210r", &error, DefaultDirectory() + "\\").value(), "ra1210r.DLL");
  EXPECT_EQ(platform::VendorLibraryPath("RI121032.DLL", &error, dir.path()).value(),
            dir.File("RI121032.DLL"));
  EXPECT_EQ(platform::VendorLibraryPath("X", &error, "demo").value(),
            platform::JoinPath(platform::CurrentDirectory(), "demo\\X.DLL"));
}

TEST(DynamicLibrary, SafeSearchFindsSystemLibrariesButNotTheCurrentDirectory) {
  platform::DynamicLibrary lib;
  ASSERT_TRUE(lib.Open("kernel32.dll")) << lib.LastError();
  EXPECT_NE(lib.Symbol("GetTickCount"), nullptr);
  // A DLL in the current directory is not taken by its bare name.
  TempDir dir;
  testsupport::InstallDriver(dir.path(), "PLANTED", PLATFORM_TEST_MODULE);
  const std::string saved = platform::CurrentDirectory();
  ASSERT_EQ(::_wchdir(platform::FileSystemPath(dir.path()).c_str()), 0);
  const bool planted = lib.Open("PLANTED.DLL");
  ::_wchdir(platform::FileSystemPath(saved).c_str());
  EXPECT_FALSE(planted);
  EXPECT_NE(lib.LastError().find("PLANTED.DLL"), std::string::npos) << lib.LastError();
  EXPECT_TRUE(lib.Open(dir.File("PLANTED.DLL"))) << lib.LastError();
  EXPECT_NE(lib.Symbol("PlatformTest_Answer"), nullptr);
  EXPECT_NE(platform::LibraryPathContaining(lib.Symbol("PlatformTest_Answer")).find("PLANTED.DLL"),
            std::string::npos);
}
#else
TEST(VendorLibrary, PathInsideTheRp1210Directory) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(platform::VendorLibraryPath("RI121032.DLL", &error, dir.path()).value(),
            dir.File("so/ri121032.so"));
  EXPECT_EQ(platform::VendorLibraryPath("Ra1210r", &error, dir.path()).value(), dir.File("so/ra1210r.so"));
  dir.Write("so/MixedCase.so", "");
  EXPECT_EQ(platform::VendorLibraryPath("MIXEDCASE.dll", &error, dir.path()).value(),
            dir.File("so/MixedCase.so"));
}

TEST(VendorLibrary, RelativeDirectoryIsTakenFromTheWorkingDirectory) {
  std::string error;
  EXPECT_EQ(platform::VendorLibraryPath("X.DLL", &error, "demo").value(),
            platform::JoinPath(platform::CurrentDirectory(), "demo/so/x.so"));
}
#endif

TEST(VendorLibrary, RefusesNamesThatLeaveTheDirectory) {
  for (const char* bad : {"../evil.DLL", "sub/x.DLL", "C:\\x\\y.DLL", "a..b.DLL", ""}) {
    std::string error;
    EXPECT_FALSE(platform::VendorLibraryPath(bad, &error, "/rp1210").has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(DynamicLibrary, RefusesRelativePathAndReportsLoaderError) {
  platform::DynamicLibrary lib;
#ifdef _WIN32
  EXPECT_FALSE(lib.Open("sub\\x.dll"));
#else
  EXPECT_FALSE(lib.Open("libm.so.6"));
#endif
  EXPECT_FALSE(lib.LastError().empty());
  EXPECT_FALSE(lib.Open("/nonexistent/lib.so"));
  EXPECT_FALSE(lib.LastError().empty());
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_EQ(lib.Symbol("x"), nullptr);
}

// Files a loader would crash or hang on are refused with a reason, never loaded: a library cut
// short (a copy that stopped) was mapped and killed the process with SIGBUS, a FIFO in its place
// made the load wait for ever. On Windows LoadLibrary itself refuses a cut DLL.
TEST(DynamicLibrary, RefusesFilesCutShortAndFilesThatAreNotRegular) {
  TempDir dir;
  const std::string whole = TempDir::Read(PLATFORM_TEST_MODULE);
  ASSERT_GT(whole.size(), 8192u);
  struct Case {
    std::string name;
    std::string content;
    std::string reason;  // in LastError() on POSIX
  };
  const std::vector<Case> cases = {
      {"first-4096-bytes.so", whole.substr(0, 4096), "is cut short: its program headers name "},
      {"half.so", whole.substr(0, whole.size() / 2), "is cut short: its program headers name "},
      {"headers-only.so", whole.substr(0, 64), "is cut short: its program headers name "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write(c.name, c.content);
    platform::DynamicLibrary lib;
    EXPECT_FALSE(lib.Open(path));
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_FALSE(lib.LastError().empty());
#ifndef _WIN32
    EXPECT_EQ(lib.LastError().rfind(path + " " + c.reason, 0), 0u) << lib.LastError();
    EXPECT_NE(lib.LastError().find("the file holds " + std::to_string(c.content.size())), std::string::npos)
        << lib.LastError();
#endif
  }
  dir.Write("folder/inside", "");
  platform::DynamicLibrary lib;
  EXPECT_FALSE(lib.Open(dir.File("folder")));
#ifndef _WIN32
  EXPECT_EQ(lib.LastError(), dir.File("folder") + " is a directory, not a regular file");
  ASSERT_EQ(::mkfifo(dir.File("pipe.so").c_str(), 0600), 0);
  EXPECT_FALSE(lib.Open(dir.File("pipe.so")));
  EXPECT_EQ(lib.LastError(), dir.File("pipe.so") + " is a FIFO, not a regular file");
  EXPECT_FALSE(lib.Open("/dev/zero"));
  EXPECT_EQ(lib.LastError(), "/dev/zero is a character device, not a regular file");
#endif
  // The whole file loads; so does a text that is no library at all fail in the loader's words.
  EXPECT_TRUE(lib.Open(dir.Write("whole.so", whole))) << lib.LastError();
  EXPECT_NE(lib.Symbol("PlatformTest_Answer"), nullptr);
  EXPECT_FALSE(lib.Open(dir.Write("text.so", "not a library\n")));
  EXPECT_FALSE(lib.LastError().empty());
}

TEST(FileAttributes, ReadOnlyReadAndClear) {
  TempDir dir;
  const std::string path = dir.Write("f.ini", "x");
  TempDir::MakeReadOnly(path);
  bool ro = false;
  ASSERT_TRUE(platform::GetReadOnly(path, ro));
  EXPECT_TRUE(ro);
  ASSERT_TRUE(platform::ClearReadOnly(path));
  ASSERT_TRUE(platform::GetReadOnly(path, ro));
  EXPECT_FALSE(ro);
#ifndef _WIN32
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
#endif
  int err = 0;
  EXPECT_FALSE(platform::GetReadOnly(dir.File("missing"), ro, &err));
  EXPECT_EQ(err, platform::kErrorNotFound);
}

TEST(FileCopy, FailsWhenTargetExists) {
  TempDir dir;
  const std::string from = dir.Write("a.ini", "content");
  ASSERT_TRUE(platform::CopyFileNoOverwrite(from, dir.File("b.ini")));
  EXPECT_EQ(TempDir::Read(dir.File("b.ini")), "content");
  dir.Write("c.ini", "keep");
  int err = 0;
  EXPECT_FALSE(platform::CopyFileNoOverwrite(from, dir.File("c.ini"), &err));
  EXPECT_EQ(err, platform::kErrorAlreadyExists);
  EXPECT_EQ(TempDir::Read(dir.File("c.ini")), "keep");

#ifndef _WIN32
  // A FIFO is no file to copy (its open would wait for a writer). Windows has no FIFO in its file
  // system.
  ASSERT_EQ(::mkfifo(dir.File("pipe.ini").c_str(), 0600), 0);
  EXPECT_FALSE(platform::CopyFileNoOverwrite(dir.File("pipe.ini"), dir.File("d.ini"), &err));
  EXPECT_EQ(err, EINVAL);
  EXPECT_FALSE(platform::FileExists(dir.File("d.ini")));
#endif
}

TEST(DirectoryScan, PatternWithoutRegardToCase) {
  TempDir dir;
  dir.Write("fw1.S19", "");
  dir.Write("fw2.s19", "");
  dir.Write("notes.txt", "");
  dir.Write("sub/x.s19", "");
  dir.Write("longer.s190", "");  // Windows' short name LONGER~1.S19 would match the pattern
  const auto names = platform::ScanDirectory(dir.path(), "*.s19");
  EXPECT_EQ(names, (std::vector<std::string>{"fw1.S19", "fw2.s19"}));
  EXPECT_TRUE(platform::ScanDirectory(dir.File("none"), "*").empty());
}

TEST(System, VersionAndErrorTexts) {
  EXPECT_GT(platform::GetOsVersion().major, 0);
#ifdef _WIN32
  // The system's own wording, which differs between versions: one line each, and not the same.
  const std::string notFound = platform::SystemErrorText(platform::kErrorNotFound);
  EXPECT_FALSE(notFound.empty());
  EXPECT_EQ(notFound.find('\n'), std::string::npos) << notFound;
  EXPECT_NE(notFound, platform::SystemErrorText(platform::kErrorAccessDenied));
#else
  EXPECT_EQ(platform::SystemErrorText(ENOENT), "No such file or directory");
#endif
  EXPECT_FALSE(platform::SystemErrorText(99999).empty());
}

TEST(Processes, StartFailsForMissingProgram) {
  int err = 0;
  EXPECT_FALSE(platform::StartProcess("/nonexistent/viewer", {"doc.pdf"}, &err));
  EXPECT_NE(err, 0);
#ifdef _WIN32
  EXPECT_FALSE(platform::StartProcess("no-such-program", {}, &err));
  EXPECT_EQ(err, platform::kErrorNotFound);
  // Found in the system directory through PATH, started with an argument holding blanks.
  EXPECT_TRUE(platform::StartProcess("cmd", {"/c", "exit 0 & rem a b \"c\""}, &err));
#else
  EXPECT_TRUE(platform::StartProcess("true", {}, &err));
#endif
}

TEST(Processes, DocumentViewerFromEnvironment) {
  ScopedEnvironment set("PDF_VIEWER", "/usr/bin/myviewer");
  EXPECT_EQ(platform::FindDocumentViewer(), "/usr/bin/myviewer");
}

TEST(Files, TemporaryFileIsReadAndWrittenAndGoesAway) {
  std::FILE* file = platform::OpenTemporaryFile();
  ASSERT_NE(file, nullptr);
  std::fputs("line\n", file);
  std::rewind(file);
  char text[16] = {};
  EXPECT_NE(std::fgets(text, sizeof text, file), nullptr);
  EXPECT_STREQ(text, "line\n");  // binary: no CR added
  std::fclose(file);
}

}  // namespace
