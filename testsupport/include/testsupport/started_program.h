#pragma once
// A console program started by a test that talks to it while it runs: waits for a line on its
// standard error, sends it a signal, collects how it ended. POSIX only.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class StartedProgram {
 public:
  // Starts `program` with `args` and the environment variables `env` ("NAME=value") added to the
  // test's own; its standard output goes to /dev/null.
  StartedProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {});
  // Kills a program that is still running (SIGKILL) and collects it.
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Reads its standard error until a line holding `text` has come (true) or the stream ends
  // (false).
  bool WaitForLine(const std::string& text);
  void Signal(int signal);
  // Waits for the end; the status as waitpid gives it.
  int Wait();
  // Everything it wrote to standard error so far (all of it after Wait()).
  const std::string& Err() const { return err_; }

 private:
  bool ReadMore();

  pid_t pid_ = -1;
  int errFd_ = -1;
  std::string err_;
  std::size_t scanned_ = 0;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace testsupport
