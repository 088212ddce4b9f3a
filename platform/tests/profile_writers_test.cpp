// INI writes from several processes at once, and writers killed in the middle of a write.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::TempDir;

#ifdef _WIN32
// Windows has no fork() to run this test's own code in another process; two threads with a handle
// each contend for the file's lock the same way (LockFileEx locks belong to a handle).
class Writer {
 public:
  explicit Writer(const std::function<int()>& work) : thread_([this, work] { status_ = work(); }) {}
  int Wait() {
    thread_.join();
    return status_;
  }

 private:
  int status_ = -1;
  std::thread thread_;
};
#else
// Runs `work` in a child process; Wait gives the child's exit status.
class Writer {
 public:
  explicit Writer(const std::function<int()>& work) : pid_(::fork()) {
    if (pid_ == 0) ::_exit(work());
  }
  int Wait() {
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};
#endif

std::vector<std::string> Temporaries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(platform::FileSystemPath(dir))) {
    const std::string name = entry.path().filename().string();
    if (name.find(".kvtmp-") != std::string::npos) names.push_back(name);
  }
  return names;
}

TEST(ProfileWriters, TwoProcessesAddingKeysLoseNone) {
  TempDir dir;
  const std::string path = dir.Write("shared.ini", "[Keys]\n");
  const auto writer = [&](char who) {
    return [&path, who] {
      for (int i = 0; i < 150; ++i) {
        const std::string key = std::string(1, who) + std::to_string(i);
        if (!platform::WriteProfileString(path, "Keys", key, std::to_string(i))) return 1;
      }
      return 0;
    };
  };
  Writer a(writer('A'));
  Writer b(writer('B'));
  ASSERT_EQ(a.Wait(), 0);
  ASSERT_EQ(b.Wait(), 0);

  platform::ProfileDocument document;
  ASSERT_TRUE(document.Load(path));
  int missing = 0;
  for (char who : {'A', 'B'}) {
    for (int i = 0; i < 150; ++i) {
      const auto value = document.Find("Keys", std::string(1, who) + std::to_string(i));
      if (!value || *value != std::to_string(i)) ++missing;
    }
  }
  EXPECT_EQ(missing, 0);
  EXPECT_TRUE(Temporaries(dir.path()).empty());
}

#ifndef _WIN32
// Killing a writer at a random point needs a process that runs this test's own code (fork()).

// A file of half a megabyte, so that a write takes long enough to be killed in every one of its
// steps. Every complete version holds its first and last sections and a counter.
std::string BigIni() {
  std::string text = "[Head]\nCounter=0\n[Body]\n";
  while (text.size() < (512u << 10))
    text += "Key" + std::to_string(text.size()) + "=a value of some length\n";
  return text + "[Tail]\nLast=yes\n";
}

bool Whole(const std::string& path) {
  platform::ProfileDocument document;
  return document.Load(path) && document.Find("Head", "Counter") && document.Find("Tail", "Last") == "yes" &&
         document.Text().size() >= (512u << 10);
}

TEST(ProfileWriters, KilledWritersLeaveNeitherTemporariesNorTornFiles) {
  TempDir dir;
  const std::string path = dir.Write("big.ini", BigIni());
  std::mt19937 random(12345);
  int killsLeavingATemporary = 0;
  for (int kill = 0; kill < 25; ++kill) {
    Writer writer([&path] {
      for (int i = 1;; ++i) {
        if (!platform::WriteProfileString(path, "Head", "Counter", std::to_string(i))) return 1;
      }
    });
    // Watch the file: every version a reader sees is whole. Kill the writer after a random
    // number of looks, once it has written at least once, so kills land in every step of a write.
    const int looks = std::uniform_int_distribution<int>(1, 15)(random);
    bool changed = false;
    for (int look = 0; look < looks || !changed; ++look) {
      ASSERT_TRUE(Whole(path)) << "torn file seen on look " << look;
      std::string counter;
      platform::ReadProfileString(path, "Head", "Counter", counter);
      changed = changed || counter != "0";
      ASSERT_LT(look, 100000) << "the writer never wrote";
    }
    ::kill(writer.pid(), SIGKILL);
    ASSERT_EQ(writer.Wait(), 128 + SIGKILL);
    ASSERT_TRUE(Whole(path));
    if (!Temporaries(dir.path()).empty()) ++killsLeavingATemporary;
    ASSERT_TRUE(platform::WriteProfileString(path, "Head", "Counter", "0"));
  }
  // Between naming its file and renaming it a writer may still leave one; the next write in the
  // directory removes it.
  EXPECT_TRUE(Temporaries(dir.path()).empty());
  RecordProperty("KillsLeavingATemporary", killsLeavingATemporary);
}
#endif

}  // namespace
