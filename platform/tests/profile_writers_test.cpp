// INI writes from several processes at once, and writers killed in the middle of a write.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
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

#ifdef _WIN32
// A writer process of its own (profile_writer_child) that writes the counter until it is killed.
class CounterWriter {
 public:
  explicit CounterWriter(const std::string& path) {
    std::wstring command = L"\"" + std::filesystem::absolute(KV_PROFILE_WRITER_CHILD).wstring() + L"\" \"" +
                           platform::FileSystemPath(path).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &started)) {
      ::CloseHandle(started.hThread);
      process_ = started.hProcess;
    }
  }
  ~CounterWriter() {
    if (process_ != nullptr) Kill();
  }
  CounterWriter(const CounterWriter&) = delete;
  CounterWriter& operator=(const CounterWriter&) = delete;
  bool Started() const { return process_ != nullptr; }
  // True when the writer was still writing (not ended by itself) when it was killed.
  bool Kill() {
    constexpr UINT kKilled = 137;
    ::TerminateProcess(process_, kKilled);
    ::WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process_, &code);
    ::CloseHandle(process_);
    process_ = nullptr;
    return code == kKilled;
  }

 private:
  HANDLE process_ = nullptr;
};
#else
// The writer runs this test's own code in a child process (fork()).
class CounterWriter {
 public:
  explicit CounterWriter(const std::string& path)
      : writer_([&path] {
          for (int i = 1;; ++i) {
            if (!platform::WriteProfileString(path, "Head", "Counter", std::to_string(i))) return 1;
          }
        }) {}
  bool Started() const { return writer_.pid() > 0; }
  bool Kill() {
    ::kill(writer_.pid(), SIGKILL);
    return writer_.Wait() == 128 + SIGKILL;
  }

 private:
  Writer writer_;
};
#endif

// A file of half a megabyte, so that a write takes long enough to be killed in every one of its
// steps. Every complete version holds its first and last sections and a counter.
std::string BigIni() {
  std::string text = "[Head]\nCounter=0\n[Body]\n";
  while (text.size() < (512u << 10))
    text += "Key" + std::to_string(text.size()) + "=a value of some length\n";
  return text + "[Tail]\nLast=yes\n";
}

// Whether the file at `path` is a complete version. While a writer works, Windows' ReplaceFile (as
// Wine implements it) is no single rename: for a moment the name may be missing, which a reader
// sees as no file at all, never as part of one. Once no writer runs, the file must be there.
bool Whole(const std::string& path, bool writerRunning = false) {
  platform::ProfileDocument document;
  platform::FileProblem problem;
  if (!document.Load(path, &problem)) {
#ifdef _WIN32
    return writerRunning && problem.kind == platform::FileProblemKind::Missing;
#else
    (void)writerRunning;
    return false;
#endif
  }
  return document.Find("Head", "Counter") && document.Find("Tail", "Last") == "yes" &&
         document.Text().size() >= (512u << 10);
}

TEST(ProfileWriters, KilledWritersLeaveNeitherTemporariesNorTornFiles) {
  TempDir dir;
  const std::string path = dir.Write("big.ini", BigIni());
  std::mt19937 random(12345);
  int killsLeavingATemporary = 0;
  for (int kill = 0; kill < 25; ++kill) {
    CounterWriter writer(path);
    ASSERT_TRUE(writer.Started());
    // Watch the file: every version a reader sees is whole. Kill the writer after a random
    // number of looks, once it has written at least once, so kills land in every step of a write.
    const int looks = std::uniform_int_distribution<int>(1, 15)(random);
    bool changed = false;
    for (int look = 0; look < looks || !changed; ++look) {
      ASSERT_TRUE(Whole(path, true)) << "torn file seen on look " << look;
      std::string counter;
      platform::ReadProfileString(path, "Head", "Counter", counter);
      changed = changed || counter != "0";
      ASSERT_LT(look, 100000) << "the writer never wrote";
    }
    ASSERT_TRUE(writer.Kill()) << "the writer ended by itself";
    ASSERT_TRUE(Whole(path));
    if (!Temporaries(dir.path()).empty()) ++killsLeavingATemporary;
    ASSERT_TRUE(platform::WriteProfileString(path, "Head", "Counter", "0"));
  }
  // Between naming its file and renaming it a writer may still leave one; the next write in the
  // directory removes it.
  EXPECT_TRUE(Temporaries(dir.path()).empty());
  RecordProperty("KillsLeavingATemporary", killsLeavingATemporary);
}

}  // namespace
