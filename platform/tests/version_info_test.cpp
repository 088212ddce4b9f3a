// Version notes read back from real ELF files: this test program carries one of its own, so the
// note the macro builds is read with the very reader drivers' notes go through.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/version_info.h"
#include "testsupport/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>

// ELF files only: on Windows the block is the file's version resource, which linkcheck's tests
// read from the virtual adapter DLL.
PLATFORM_VERSION_NOTE(kTestVersionNote,
                      "Translation=040904B0\0"
                      "CompanyName=Test Company\0"
                      "FileVersion=  2.5.0.1  \0"
                      "NoEquals\0"
                      "ProductName=\0");

#endif

namespace {

#ifndef _WIN32
std::string SelfPath() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

TEST(VersionInfo, ReadsTheNoteOfAnElfFile) {
  const std::string self = SelfPath();
  EXPECT_EQ(platform::FileVersionInfoSize(self), kTestVersionNote.descriptorSize);
  std::vector<char> block;
  ASSERT_TRUE(platform::GetFileVersionInfo(self, block));
  const auto translation = platform::QueryVersionTranslation(block);
  ASSERT_TRUE(translation);
  EXPECT_EQ(translation->language, 0x0409);
  EXPECT_EQ(translation->codePage, 0x04B0);

  const struct {
    const char* subBlock;
    std::optional<std::string> value;
  } cases[] = {
      {"\\StringFileInfo\\040904b0\\CompanyName", "Test Company"},
      {"\\StringFileInfo\\040904b0\\FileVersion", "  2.5.0.1  "},  // trimming is the caller's
      {"\\StringFileInfo\\040904b0\\ProductName", ""},
      {"\\StringFileInfo\\040904b0\\LegalCopyright", std::nullopt},
      {"\\StringFileInfo\\040904b0\\NoEquals", std::nullopt},
      {"\\StringFileInfo\\040904b0\\Translation", std::nullopt},
      {"\\StringFileInfo\\040704b0\\CompanyName", std::nullopt},  // another language's table
      {"\\StringFileInfo\\040904b0CompanyName", std::nullopt},
      {"\\VarFileInfo\\CompanyName", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::QueryVersionValue(block, c.subBlock), c.value) << c.subBlock;
}

TEST(VersionInfo, FilesWithoutANoteHaveNoVersionInformation) {
  testsupport::TempDir dir;
  const std::string self = testsupport::TempDir::Read(SelfPath());
  ASSERT_FALSE(self.empty());
  // A FIFO in a driver's place would hang the reader (and LCT's window with it); /dev/zero never ends.
  const std::string fifo = dir.File("pipe.so");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string files[] = {
      fifo,
      "/dev/zero",
      dir.Write("text.so", "not a library"),
      dir.Write("empty.so", ""),
      dir.Write("header-only.so", self.substr(0, 64)),
      // The section table lies past the end of a cut file.
      dir.Write("cut.so", self.substr(0, self.size() / 2)),
      dir.File("missing.so"),
  };
  for (const std::string& file : files) {
    EXPECT_EQ(platform::FileVersionInfoSize(file), 0u) << file;
    std::vector<char> block;
    EXPECT_FALSE(platform::GetFileVersionInfo(file, block)) << file;
  }
}

#endif

TEST(VersionInfo, ABlockWithoutAValidTranslationAnswersNoQuery) {
  for (const std::string& text :
       {std::string("CompanyName=X\0", 14), std::string("Translation=0409\0CompanyName=X\0", 31),
        std::string("Translation=0409zzzz\0CompanyName=X\0", 35)}) {
    const std::vector<char> block(text.begin(), text.end());
    EXPECT_FALSE(platform::QueryVersionTranslation(block));
    EXPECT_FALSE(platform::QueryVersionValue(block, "\\StringFileInfo\\04090000\\CompanyName"));
  }
}

}  // namespace
