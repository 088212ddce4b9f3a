#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

TEST(Paths, Rp1210DirectoryFromEnvironment) {
  const char* saved = std::getenv("RP1210_DIR");
  const std::string keep = saved ? saved : "";
  ::setenv("RP1210_DIR", "/tmp/somewhere", 1);
  EXPECT_EQ(platform::Rp1210Directory(), "/tmp/somewhere");
  ::setenv("RP1210_DIR", "", 1);
  EXPECT_EQ(platform::Rp1210Directory(), "/rp1210");
  ::unsetenv("RP1210_DIR");
  EXPECT_EQ(platform::Rp1210Directory(), "/rp1210");
  if (saved) ::setenv("RP1210_DIR", keep.c_str(), 1);
}

TEST(Paths, ResolveMatchesFileNameCaseButKeepsDirectoryCase) {
  TempDir dir;
  dir.Write("Sub/rp121032.ini", "x");
  EXPECT_EQ(platform::ResolvePath(dir.File("Sub/RP121032.INI")), dir.File("Sub/rp121032.ini"));
  EXPECT_TRUE(platform::FileExists(dir.File("Sub/Rp121032.Ini")));
  // The directory part is not folded.
  EXPECT_FALSE(platform::FileExists(dir.File("SUB/rp121032.ini")));
  EXPECT_EQ(platform::ResolvePath(dir.File("Sub/none.ini")), dir.File("Sub/none.ini"));
  EXPECT_EQ(platform::JoinPath("/a", "b.ini"), "/a/b.ini");
  EXPECT_EQ(platform::JoinPath("/a/", "b.ini"), "/a/b.ini");
}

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

TEST(VendorLibrary, RefusesNamesThatLeaveTheDirectory) {
  for (const char* bad : {"../evil.DLL", "sub/x.DLL", "C:\\x\\y.DLL", "a..b.DLL", ""}) {
    std::string error;
    EXPECT_FALSE(platform::VendorLibraryPath(bad, &error, "/rp1210").has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(DynamicLibrary, RefusesRelativePathAndReportsLoaderError) {
  platform::DynamicLibrary lib;
  EXPECT_FALSE(lib.Open("libm.so.6"));
  EXPECT_FALSE(lib.LastError().empty());
  EXPECT_FALSE(lib.Open("/nonexistent/lib.so"));
  EXPECT_FALSE(lib.LastError().empty());
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_EQ(lib.Symbol("x"), nullptr);
}

TEST(FileAttributes, ReadOnlyReadAndClear) {
  TempDir dir;
  const std::string path = dir.Write("f.ini", "x");
  ::chmod(path.c_str(), 0444);
  bool ro = false;
  ASSERT_TRUE(platform::GetReadOnly(path, ro));
  EXPECT_TRUE(ro);
  ASSERT_TRUE(platform::ClearReadOnly(path));
  ASSERT_TRUE(platform::GetReadOnly(path, ro));
  EXPECT_FALSE(ro);
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  int err = 0;
  EXPECT_FALSE(platform::GetReadOnly(dir.File("missing"), ro, &err));
  EXPECT_EQ(err, ENOENT);
}

TEST(FileCopy, FailsWhenTargetExists) {
  TempDir dir;
  const std::string from = dir.Write("a.ini", "content");
  ASSERT_TRUE(platform::CopyFileNoOverwrite(from, dir.File("b.ini")));
  EXPECT_EQ(TempDir::Read(dir.File("b.ini")), "content");
  dir.Write("c.ini", "keep");
  int err = 0;
  EXPECT_FALSE(platform::CopyFileNoOverwrite(from, dir.File("c.ini"), &err));
  EXPECT_EQ(err, EEXIST);
  EXPECT_EQ(TempDir::Read(dir.File("c.ini")), "keep");

  // A FIFO is no file to copy (its open would wait for a writer).
  ASSERT_EQ(::mkfifo(dir.File("pipe.ini").c_str(), 0600), 0);
  EXPECT_FALSE(platform::CopyFileNoOverwrite(dir.File("pipe.ini"), dir.File("d.ini"), &err));
  EXPECT_EQ(err, EINVAL);
  EXPECT_FALSE(platform::FileExists(dir.File("d.ini")));
}

TEST(DirectoryScan, PatternWithoutRegardToCase) {
  TempDir dir;
  dir.Write("fw1.S19", "");
  dir.Write("fw2.s19", "");
  dir.Write("notes.txt", "");
  dir.Write("sub/x.s19", "");
  const auto names = platform::ScanDirectory(dir.path(), "*.s19");
  EXPECT_EQ(names, (std::vector<std::string>{"fw1.S19", "fw2.s19"}));
  EXPECT_TRUE(platform::ScanDirectory(dir.File("none"), "*").empty());
}

TEST(System, VersionAndErrorTexts) {
  EXPECT_GT(platform::GetOsVersion().major, 0);
  EXPECT_EQ(platform::SystemErrorText(ENOENT), "No such file or directory");
  EXPECT_FALSE(platform::SystemErrorText(99999).empty());
}

TEST(Processes, StartFailsForMissingProgram) {
  int err = 0;
  EXPECT_FALSE(platform::StartProcess("/nonexistent/viewer", {"doc.pdf"}, &err));
  EXPECT_NE(err, 0);
  EXPECT_TRUE(platform::StartProcess("true", {}, &err));
}

TEST(Processes, DocumentViewerFromEnvironment) {
  const char* saved = std::getenv("PDF_VIEWER");
  const std::string keep = saved ? saved : "";
  ::setenv("PDF_VIEWER", "/usr/bin/myviewer", 1);
  EXPECT_EQ(platform::FindDocumentViewer(), "/usr/bin/myviewer");
  if (saved)
    ::setenv("PDF_VIEWER", keep.c_str(), 1);
  else
    ::unsetenv("PDF_VIEWER");
}

}  // namespace
