// The writers that name a file only when it is whole (the whole copy, PendingFile, the INI writer)
// and the temporary files they work in: none stays in a user's folder after a writer was killed,
// and none of a live writer is ever taken for one a killed writer left.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/pending_file.h"
#include "platform/platform.h"
#include "platform/whole_copy.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "testsupport/kill_writer.h"
#endif

namespace {

using testsupport::TempDir;

#ifndef _WIN32
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(platform::FileSystemPath(dir)))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
#endif

bool WritePending(const std::string& path, const std::string& content) {
  platform::PendingFile file(path);
  return file.Create() && file.Write(content.data(), content.size()) && file.Close() && file.Commit();
}

// One writer of each kind, writing into `dir` (the source of the copy is "source.ini" there).
struct WriterCase {
  const char* name;
  std::function<bool(const std::string& dir)> write;
};
const std::vector<WriterCase>& Writers() {
  static const std::vector<WriterCase> writers = {
      {"whole_copy",
       [](const std::string& dir) {
         static int n = 0;
         return platform::CopyFileWhole(platform::JoinPath(dir, "source.ini"),
                                        platform::JoinPath(dir, "copy-" + std::to_string(++n)));
       }},
      {"pending_file",
       [](const std::string& dir) { return WritePending(platform::JoinPath(dir, "memory.bin"), "new"); }},
      {"INI write",
       [](const std::string& dir) {
         return platform::WriteProfileString(platform::JoinPath(dir, "source.ini"), "A", "K", "2");
       }},
  };
  return writers;
}

// What killed writers leave, of every kind of our naming, goes with the next write in the folder;
// names that only resemble ours stay.
TEST(TemporaryFiles, ThoseKilledWritersLeftGoAtTheNextWriteInTheirFolder) {
  for (const WriterCase& writer : Writers()) {
    TempDir dir;
    dir.Write("source.ini", "[A]\nK=1\n");
    dir.Write(".RP121032.INI.bak-4.kvtmp-a1B2c3", "left by a killed copy");
    dir.Write(".rlx-adapter-1.bin.kvtmp-ZZZZZZ", "left by a killed flash write");
    const std::vector<std::string> kept = {".kvtmp-abcdef", "notes.kvtmp-toolong", "x.bin.123456"};
    for (const std::string& name : kept) dir.Write(name, "the user's");
    ASSERT_TRUE(writer.write(dir.path())) << writer.name;
    for (const std::string& name : kept)
      EXPECT_EQ(TempDir::Read(dir.File(name)), "the user's") << writer.name;
    for (const char* left : {".RP121032.INI.bak-4.kvtmp-a1B2c3", ".rlx-adapter-1.bin.kvtmp-ZZZZZZ"})
      EXPECT_FALSE(std::filesystem::exists(platform::FileSystemPath(dir.File(left))))
          << writer.name << ": " << left;
  }
}

// A temporary file its writer still holds, as a live writer does: POSIX writers hold a lock on it,
// Windows writers hold it open without sharing.
class HeldTemporary {
 public:
  explicit HeldTemporary(const std::string& path) {
#ifdef _WIN32
    handle_ = ::CreateFileW(platform::FileSystemPath(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
#else
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
#endif
  }
  ~HeldTemporary() {
#ifdef _WIN32
    ::CloseHandle(handle_);
#else
    ::close(fd_);
#endif
  }
  HeldTemporary(const HeldTemporary&) = delete;
  HeldTemporary& operator=(const HeldTemporary&) = delete;

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
};

TEST(TemporaryFiles, ALiveWritersFileIsNeverTakenForALeftOne) {
  for (const WriterCase& writer : Writers()) {
    TempDir dir;
    dir.Write("source.ini", "[A]\nK=1\n");
    const std::string live = dir.File(".memory.bin.kvtmp-Live01");
    {
      HeldTemporary held(live);
      ASSERT_TRUE(std::filesystem::exists(platform::FileSystemPath(live)));
      ASSERT_TRUE(writer.write(dir.path())) << writer.name;
      EXPECT_TRUE(std::filesystem::exists(platform::FileSystemPath(live))) << writer.name;
    }
    // Once its writer is gone it is a left one.
    ASSERT_TRUE(writer.write(dir.path())) << writer.name;
    EXPECT_FALSE(std::filesystem::exists(platform::FileSystemPath(live))) << writer.name;
  }
}

// Writers killed at random moments, over and over: what is named is whole, and after the next
// write nothing of theirs is left.
TEST(TemporaryFiles, KilledWritersLeaveNothingNamedAfterTheNextWrite) {
#ifdef _WIN32
  GTEST_SKIP() << "the killed writer is a child process running this test's own code, which needs fork(); "
                  "ThoseKilledWritersLeft... shows the next write's clean-up on Windows";
#else
  const std::string big(1u << 20, 'x');
  const std::string other(1u << 20, 'y');
  // `whole` says whether a name is one the writer gives and holds what it wrote; any other name
  // in the folder is a leftover.
  struct KillCase {
    const char* name;
    std::function<void(const std::string& dir, int round)> round;
    std::function<bool(const std::string& dir, const std::string& name)> whole;
  };
  const std::vector<KillCase> cases = {
      {"whole_copy",
       [](const std::string& dir, int round) {
         platform::CopyFileWhole(
             platform::JoinPath(dir, "source.bin"),
             platform::JoinPath(dir, "copy-" + std::to_string(::getpid()) + "-" + std::to_string(round)));
       },
       [&](const std::string& dir, const std::string& name) {
         return name == "source.bin" ||
                (name.rfind("copy-", 0) == 0 && TempDir::Read(platform::JoinPath(dir, name)) == big);
       }},
      {"pending_file",
       [&](const std::string& dir, int round) {
         WritePending(platform::JoinPath(dir, "memory.bin"), round % 2 == 0 ? other : big);
       },
       [&](const std::string& dir, const std::string& name) {
         if (name == "source.bin") return true;
         const std::string content = TempDir::Read(platform::JoinPath(dir, name));
         return name == "memory.bin" && (content == big || content == other);
       }},
  };
  for (const KillCase& c : cases) {
    TempDir dir;
    dir.Write("source.bin", big);
    int killsLeavingATemporary = 0;
    const auto allWhole = [&] {
      const auto names = Names(dir.path());
      return std::all_of(names.begin(), names.end(),
                         [&](const std::string& name) { return c.whole(dir.path(), name); });
    };
    const auto check = [&] {
      if (!allWhole()) ++killsLeavingATemporary;
      c.round(dir.path(), 1000);  // the next write
      return allWhole();
    };
    EXPECT_EQ(testsupport::KillWriterRepeatedly(
                  25, 77, [&](int n) { c.round(dir.path(), n); }, check),
              std::vector<int>{})
        << c.name;
    RecordProperty(std::string("KillsLeavingATemporary_") + c.name, killsLeavingATemporary);
  }
#endif
}

}  // namespace
