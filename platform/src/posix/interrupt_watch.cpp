// The watch of Ctrl-C and SIGTERM (see interrupt_watch.h). The handler does only what a signal
// handler may: it counts, and writes one byte into a pipe the watch's thread waits on.
#include "platform/interrupt_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <thread>
#include <utility>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr char kInterrupt = 'i';
constexpr char kQuit = 'q';

// Shared with the handler, so plain globals: one watch at a time.
std::atomic<bool> g_active{false};
std::atomic<int> g_signals{0};
int g_pipe[2] = {-1, -1};

extern "C" void OnSignal(int signal) {
  const int savedErrno = errno;
  if (g_signals.fetch_add(1) > 0) {
    // The second signal ends the process as if there were no watch. The signal is blocked while
    // its handler runs, so it takes effect as the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  } else {
    const char byte = kInterrupt;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  }
  errno = savedErrno;
}

// The next byte of the pipe, or 0 when none came within `timeoutMs` (-1: no limit).
char Next(int fd, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
    char byte = 0;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return 0;
  }
}

void WriteAll(int fd, const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

}  // namespace

struct InterruptWatch::State {
  std::function<void()> onInterrupt;
  std::string lateText;
  int lateStatus = 0;
  std::chrono::milliseconds grace{};
  struct sigaction saved[std::size(kSignals)]{};
  std::thread thread;
};

InterruptWatch::InterruptWatch(std::function<void()> onInterrupt, std::string lateText, int lateStatus,
                               std::chrono::milliseconds grace)
    : state_(std::make_unique<State>()) {
  if (g_active.exchange(true)) {
    std::fputs("platform::InterruptWatch: only one watch at a time\n", stderr);
    std::abort();
  }
  state_->onInterrupt = std::move(onInterrupt);
  state_->lateText = std::move(lateText);
  state_->lateStatus = lateStatus;
  state_->grace = grace;
  g_signals = 0;
  if (::pipe2(g_pipe, O_CLOEXEC) != 0) {
    std::perror("platform::InterruptWatch: pipe");
    std::abort();
  }
  // A handler never waits, not even on a full pipe.
  ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);

  state_->thread = std::thread([state = state_.get(), fd = g_pipe[0]] {
    for (;;) {
      const char byte = Next(fd, -1);
      if (byte == kQuit) return;
      if (byte != kInterrupt) continue;
      state->onInterrupt();
      if (Next(fd, static_cast<int>(state->grace.count())) == kQuit) return;
      WriteAll(STDERR_FILENO, state->lateText);
      ::_exit(state->lateStatus);
    }
  });

  // SA_RESTART: calls the signal lands in go on as if it had not come (stdio loses nothing to
  // EINTR); the watch, not the interrupted call, ends the program.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaddset(&action.sa_mask, signal);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &state_->saved[i]);
}

InterruptWatch::~InterruptWatch() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &state_->saved[i], nullptr);
  const char byte = kQuit;
  while (::write(g_pipe[1], &byte, 1) < 0 && errno == EINTR) {
  }
  state_->thread.join();
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  g_active = false;
}

bool InterruptWatch::Interrupted() const {
  return g_signals.load() > 0;
}

}  // namespace platform
