// The version lines of a library file, read from real ELF files: this test program carries a note
// with some of the seven strings, and is copied into an RP1210 directory as a "driver".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "linkcheck/dll_version.h"
#include "platform/version_info.h"
#include "testsupport/temp_dir.h"

#ifndef _WIN32
// Windows keeps version information in a resource, not a note: test_run_test reads the virtual
// adapter DLL's there.
PLATFORM_VERSION_NOTE(kPartialVersionNote,
                      "Translation=040904b0\0"
                      "CompanyName=  Example Adapters  \0"
                      "FileVersion=A version text longer than twenty\0");

namespace linkcheck {
namespace {

TEST(DllVersion, FoundKeysAreTrimmedAndMissingOnesWarned) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.File("so"));
  std::filesystem::copy_file(std::filesystem::read_symlink("/proc/self/exe"), dir.File("so/selftest.so"));
  const std::vector<std::string> expected = {
      "SELFTEST.DLL: CompanyName          Example Adapters",
      "Warning:  VerQueryValue() Parameter \"FileDescription\" not found in DLL file information.",
      "SELFTEST.DLL: FileVersion          A version text longer than twenty",
      "Warning:  VerQueryValue() Parameter \"LegalCopyright\" not found in DLL file information.",
      "Warning:  VerQueryValue() Parameter \"OriginalFilename\" not found in DLL file information.",
      "Warning:  VerQueryValue() Parameter \"ProductName\" not found in DLL file information.",
      "Warning:  VerQueryValue() Parameter \"ProductVersion\" not found in DLL file information.",
  };
  EXPECT_EQ(DllVersionLines("SELFTEST.DLL", dir.path()), expected);
  // A name the binder would refuse has no file to read.
  EXPECT_EQ(DllVersionLines("../SELFTEST.DLL", dir.path()),
            std::vector<std::string>{
                "Warning:  GetFileVersionInfoSize() failed on DLL [../SELFTEST.DLL].\r\n->Cannot "
                "display DLL version information."});
}

}  // namespace
}  // namespace linkcheck
#endif
