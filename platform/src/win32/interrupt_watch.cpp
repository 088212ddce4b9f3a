// The watch of Ctrl-C, Ctrl-Break and the closing of the console (see interrupt_watch.h). The
// system runs a console control handler on a thread of its own; it only counts and sets an event
// the watch's thread waits on.
#include "platform/interrupt_watch.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace platform {
namespace {

std::atomic<bool> g_active{false};
std::atomic<int> g_signals{0};
HANDLE g_interrupt = nullptr;  // set by the handler
HANDLE g_quit = nullptr;       // set when the watch ends
DWORD g_graceMs = 0;

BOOL WINAPI OnControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // The second one goes on to the system's handler, which ends the process.
  if (g_signals.fetch_add(1) > 0) return FALSE;
  ::SetEvent(g_interrupt);
  // The system ends a process whose console closes as soon as this returns: the program gets
  // its grace to end in order first.
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) ::WaitForSingleObject(g_quit, g_graceMs + 100);
  return TRUE;
}

void WriteAll(const std::string& text) {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (err != nullptr && err != INVALID_HANDLE_VALUE) {
    ::WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

}  // namespace

struct InterruptWatch::State {
  std::function<void()> onInterrupt;
  std::string lateText;
  int lateStatus = 0;
  std::chrono::milliseconds grace{};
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
  g_graceMs = static_cast<DWORD>(grace.count());
  g_interrupt = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_quit = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_interrupt == nullptr || g_quit == nullptr) {
    std::fputs("platform::InterruptWatch: no event\n", stderr);
    std::abort();
  }
  state_->thread = std::thread([state = state_.get()] {
    const HANDLE events[] = {g_quit, g_interrupt};
    if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
    state->onInterrupt();
    if (::WaitForSingleObject(g_quit, static_cast<DWORD>(state->grace.count())) == WAIT_OBJECT_0) return;
    WriteAll(state->lateText);
    ::_exit(state->lateStatus);
  });
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptWatch::~InterruptWatch() {
  ::SetConsoleCtrlHandler(OnControl, FALSE);
  ::SetEvent(g_quit);
  state_->thread.join();
  ::CloseHandle(g_interrupt);
  ::CloseHandle(g_quit);
  g_interrupt = g_quit = nullptr;
  g_active = false;
}

bool InterruptWatch::Interrupted() const {
  return g_signals.load() > 0;
}

}  // namespace platform
