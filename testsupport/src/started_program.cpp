/*
 * Starts a program in a forked child with extra environment entries, standard output sent to
 * /dev/null and standard error into a pipe the parent reads. WaitForLine reads that output in
 * blocks and matches only text after its last match. Wait drains the pipe to end of file before
 * reaping, and the destructor kills and reaps a child that Wait never reaped.
 */
#include "testsupport/started_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace testsupport {

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env) {
  int err[2];
  // Close-on-exec keeps both original pipe ends out of the started program; the dup2 copy on
  // descriptor 2 survives exec.
  if (::pipe2(err, O_CLOEXEC) != 0) return;
  // A non-const copy, so execv can be given char pointers to the arguments.
  std::vector<std::string> strings = args;
  pid_ = ::fork();
  if (pid_ == 0) {
    for (const std::string& entry : env) ::putenv(const_cast<char*>(entry.c_str()));
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (std::string& arg : strings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(err[1]);
  errFd_ = err[0];
}

StartedProgram::~StartedProgram() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  if (errFd_ >= 0) ::close(errFd_);
}

bool StartedProgram::ReadMore() {
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(errFd_, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    err_.append(block, static_cast<std::size_t>(n));
    return true;
  }
}

bool StartedProgram::WaitForLine(const std::string& text) {
  for (;;) {
    const std::size_t found = err_.find(text, scanned_);
    // A match counts only once its line has ended, so a line still being written waits for more
    // output.
    if (found != std::string::npos && err_.find('\n', found) != std::string::npos) {
      // The next search starts after that newline, so each line matches at most once.
      scanned_ = err_.find('\n', found) + 1;
      return true;
    }
    if (errFd_ < 0 || !ReadMore()) return false;
  }
}

void StartedProgram::Signal(int signal) {
  if (pid_ > 0 && !ended_) ::kill(pid_, signal);
}

int StartedProgram::Wait() {
  if (pid_ <= 0) return -1;
  if (!ended_) {
    // Reads to end of file before waiting, so a child blocked on a full pipe can still finish.
    while (errFd_ >= 0 && ReadMore()) {
    }
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
  }
  return status_;
}

}  // namespace testsupport
