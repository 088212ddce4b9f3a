/*
 * Repeatedly forks a child that runs the caller's round callback forever and reports each finished
 * round as one byte over a pipe. The parent kills the child with SIGKILL at a point chosen from
 * the seed, reaps it and runs check. The point is zero to three finished rounds plus random busy
 * work, so one seed repeats the same choices. The returned indices are the kills whose pipe or
 * fork failed or whose check returned false.
 */
#include "testsupport/kill_writer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace testsupport {
namespace {

// Busy work that the compiler cannot drop: the kill moment, without waiting on a clock.
void Spin(unsigned long iterations) {
  volatile unsigned long sink = 0;
  for (unsigned long i = 0; i < iterations; ++i) sink = sink + i;
}

// Reads `count` progress bytes; false when the child ended first.
bool AwaitRounds(int fd, int count) {
  char byte = 0;
  for (int i = 0; i < count;) {
    const ssize_t n = ::read(fd, &byte, 1);
    if (n == 1) {
      ++i;
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<int> KillWriterRepeatedly(int kills, unsigned seed, const std::function<void(int round)>& round,
                                      const std::function<bool()>& check) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> rounds(0, 3);
  std::uniform_int_distribution<unsigned long> spin(0, 400000);
  std::vector<int> failures;
  for (int k = 0; k < kills; ++k) {
    int progress[2];
    if (::pipe(progress) != 0) {
      failures.push_back(k);
      continue;
    }
    // Flushes stdio first so the child cannot write the parent's pending output a second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(progress[0]);
      for (int n = 0;; ++n) {
        round(n);
        const char byte = 1;
        if (::write(progress[1], &byte, 1) != 1) ::_exit(0);
      }
    }
    ::close(progress[1]);
    if (pid < 0) {
      ::close(progress[0]);
      failures.push_back(k);
      continue;
    }
    // The result is ignored: a child that ended early is still killed, reaped and checked.
    AwaitRounds(progress[0], rounds(random));
    Spin(spin(random));
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(progress[0]);
    if (!check()) failures.push_back(k);
  }
  return failures;
}

}  // namespace testsupport
