/*
 * Runs a callback in a forked child that has dropped to the kNobody user and group with no
 * supplementary groups, and returns the low byte of its result; the drop needs effective uid 0,
 * which CanRunAsOrdinaryUser tests.
 */
#include "testsupport/ordinary_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace testsupport {
namespace {
constexpr uid_t kNobody = 65534;
}

bool CanRunAsOrdinaryUser() {
  return ::geteuid() == 0;
}

int RunAsOrdinaryUser(const std::function<int()>& body) {
  std::fflush(nullptr);  // the child must not write the parent's buffered output again
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    const int result = body();
    std::fflush(nullptr);
    ::_exit(result & 0xff);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // Exit status 255 marks a failed drop, so a body whose result has 255 as its low byte also
  // yields -1.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testsupport
