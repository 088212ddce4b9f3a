#pragma once
// Ctrl-C and SIGTERM for the console programs, which must end within a second whatever they are
// doing, after disconnecting where they can.
//
// A handler that only sets a flag is not enough: a program blocked in a call that does not return
// (a driver's RP1210 function, an open() the signal does not end) never looks at the flag, and a
// handler installed with std::signal() makes such a call start again after every signal. So a
// watch runs beside the program:
//
// - The first Ctrl-C or SIGTERM (on Windows: Ctrl-C, Ctrl-Break, closing the console) runs
//   `onInterrupt` once, on the watch's own thread (never in a signal handler, so it may take
//   locks): it asks the program to stop, and the program ends its work in order (disconnects,
//   writes its summary, returns from main).
// - A program still running `grace` after the signal is ended then: `lateText` goes to standard
//   error and the process exits with `lateStatus` at once (_exit: nothing more is waited for, so
//   buffered output and records may be lost; the system frees what the process held).
// - A second signal ends the process at once, as the signal does without a watch.
//
// One watch at a time; it lives as long as the program's work (normally main's), and its
// destructor restores the handlers that were there before.
//
// Example:
//   std::atomic<bool> interrupted{false};
//   platform::InterruptWatch watch([&] { interrupted = true; },
//                                  "kvdiag: interrupted; ended before the run could end in order.\n", 130);
//   return Run(options, interrupted);
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Long enough for an orderly end (a disconnect, a summary), short enough for "within a second".
inline constexpr std::chrono::milliseconds kInterruptGrace{800};

class InterruptWatch {
 public:
  InterruptWatch(std::function<void()> onInterrupt, std::string lateText, int lateStatus,
                 std::chrono::milliseconds grace = kInterruptGrace);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Whether a signal has come.
  bool Interrupted() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
