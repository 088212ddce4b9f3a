// The program the interrupt watch's test signals: a watch, then a body that either stops when the
// watch asks it to or is stuck in a call that never returns, as in a driver that hangs: every
// signal the call sees, it goes on waiting.
//   interrupt_watch_child stops|stuck GRACE_MS REPORT_FD
// It writes 'r' to REPORT_FD once the watch is in place and 'i' when the watch asks it to stop.
// (A program of its own rather than a forked copy of the test: a thread started after fork is
// not supported in every build, ThreadSanitizer's among them.)
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/interrupt_watch.h"

int main(int argc, char** argv) {
  if (argc != 4) return 64;
  const std::string mode = argv[1];
  const std::chrono::milliseconds grace(std::atoi(argv[2]));
  const int report = std::atoi(argv[3]);
  int stop[2];
  if (::pipe(stop) != 0) return 65;
  int status = 0;
  {
    platform::InterruptWatch watch(
        [&] {
          [[maybe_unused]] ssize_t n = ::write(stop[1], "s", 1);
          n = ::write(report, "i", 1);
        },
        "interrupted; ended at once\n", 7, grace);
    [[maybe_unused]] ssize_t n = ::write(report, "r", 1);
    if (mode == "stops") {
      pollfd entry{stop[0], POLLIN, 0};
      while (::poll(&entry, 1, -1) != 1) {
      }
      char byte = 0;
      n = ::read(stop[0], &byte, 1);
      status = byte == 's' ? 0 : 1;
    } else {
      for (;;) ::pause();
    }
  }
  return status;
}
