// Ctrl-C and SIGTERM end a console program within its grace, in order when it can stop and at
// its end when it cannot: a program stuck in a call that does not return (a driver's, or the open
// of a FIFO, which a plain handler's SA_RESTART starts again after every signal) was deaf to both.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/interrupt_watch.h"
#include "testsupport/temp_dir.h"

namespace {

enum class Body {
  StopsWhenAsked,  // waits until the watch asks it to stop, then returns
  Stuck,           // in a call that goes on waiting whatever signal comes
};

struct Outcome {
  int status = 0;  // as waitpid gives it
  std::string err;
};

// Runs `body` under a watch in a program of its own (interrupt_watch_child) and sends it
// `signals` (the second one after the first has been seen by the program).
Outcome RunChild(Body body, const std::vector<int>& signals, std::chrono::milliseconds grace) {
  testsupport::TempDir dir;
  int report[2];  // child to parent: 'r' ready, 'i' asked to stop
  EXPECT_EQ(::pipe(report), 0);
  const std::string errPath = dir.File("err.txt");
  const std::string mode = body == Body::StopsWhenAsked ? "stops" : "stuck";
  const std::string graceText = std::to_string(grace.count());
  const std::string reportText = std::to_string(report[1]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    ::close(report[0]);
    ::execl(KV_INTERRUPT_WATCH_CHILD, KV_INTERRUPT_WATCH_CHILD, mode.c_str(), graceText.c_str(),
            reportText.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(report[1]);
  char byte = 0;
  EXPECT_EQ(::read(report[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'r');
  for (std::size_t i = 0; i < signals.size(); ++i) {
    ::kill(pid, signals[i]);
    if (i + 1 < signals.size()) {
      EXPECT_EQ(::read(report[0], &byte, 1), 1);
      EXPECT_EQ(byte, 'i');
    }
  }
  Outcome outcome;
  EXPECT_EQ(::waitpid(pid, &outcome.status, 0), pid);
  ::close(report[0]);
  outcome.err = testsupport::TempDir::Read(errPath);
  return outcome;
}

TEST(InterruptWatch, EndsTheProgramInOrderOrWhenItCannotAtTheEndOfItsGrace) {
  using std::chrono::milliseconds;
  struct Case {
    const char* name;
    Body body;
    std::vector<int> signals;
    milliseconds grace;
    int exitStatus;  // -1: ended by the signal itself
    int signal;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"SIGTERM, stops in order", Body::StopsWhenAsked, {SIGTERM}, milliseconds(60000), 0, 0, ""},
      {"Ctrl-C, stops in order", Body::StopsWhenAsked, {SIGINT}, milliseconds(60000), 0, 0, ""},
      {"SIGTERM, stuck", Body::Stuck, {SIGTERM}, milliseconds(50), 7, 0, "interrupted; ended at once\n"},
      {"Ctrl-C, stuck", Body::Stuck, {SIGINT}, milliseconds(50), 7, 0, "interrupted; ended at once\n"},
      {"a second signal ends it at once",
       Body::Stuck,
       {SIGINT, SIGTERM},
       milliseconds(60000),
       -1,
       SIGTERM,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunChild(c.body, c.signals, c.grace);
    if (c.exitStatus >= 0) {
      ASSERT_TRUE(WIFEXITED(outcome.status)) << outcome.status;
      EXPECT_EQ(WEXITSTATUS(outcome.status), c.exitStatus);
    } else {
      ASSERT_TRUE(WIFSIGNALED(outcome.status)) << outcome.status;
      EXPECT_EQ(WTERMSIG(outcome.status), c.signal);
    }
    EXPECT_EQ(outcome.err, c.err);
  }
}

// The handlers that were there before come back with the end of the watch.
TEST(InterruptWatch, RestoresTheHandlersItReplaced) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
  {
    platform::InterruptWatch watch([] {}, "", 1);
    EXPECT_FALSE(watch.Interrupted());
    struct sigaction during {};
    ::sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  ::sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
#endif
