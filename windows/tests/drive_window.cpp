// Drives the windows of another program the way a user's clicks would, for the end-to-end runs
// and the screenshots of the Windows programs (windows/tests/e2e.sh, scripts/windows-screenshots):
//   drive_window COMMAND... where a COMMAND is
//     wait CAPTION          waits (up to 60 s) for a visible window with that caption; it becomes
//                           the window the next commands address
//     click ID              presses button ID (refused when it is disabled)
//     choose ID INDEX       picks entry INDEX of drop-down list ID, as a click on the list does
//     text ID               prints the text of control ID (0xFFFF: a message box's text)
//     waitenabled ID        waits until control ID is enabled
//     waittext ID TEXT      waits until the text of control ID holds TEXT
//     progress ID MS        samples progress bar ID every 10 ms for MS milliseconds and prints the
//                           positions it saw, each once, in order
//     close                 closes the window (its close box)
//     gone                  waits until the window has closed
//     sleep MS
//     desktop NAME          addresses the windows of the Wine desktop NAME (explorer /desktop=NAME)
//                           instead of the default desktop's; give it first
// Texts are UTF-8. The exit status is 0 when every command succeeded, 1 at the first failure,
// which is said on standard error.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/wide_text.h"

namespace {

using platform::win32::Narrow;
using platform::win32::Widen;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(60);

std::string Text(HWND window) {
  wchar_t text[32768] = {};
  ::SendMessageTimeoutW(window, WM_GETTEXT, 32768, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
  return Narrow(text);
}

struct Search {
  std::wstring caption;
  HWND found = nullptr;
};

BOOL CALLBACK Match(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (!::IsWindowVisible(window)) return TRUE;
  wchar_t caption[512] = {};
  ::GetWindowTextW(window, caption, 512);
  if (search->caption == caption) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

template <typename Condition>
bool WaitFor(Condition condition) {
  const auto end = Clock::now() + kPatience;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "drive_window: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  platform::UseUtf8Console();
  const std::vector<std::string> args = platform::CommandLineArguments(argc, argv);
  HWND window = nullptr;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& command = args[i];
    auto next = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
    auto item = [&](const std::string& id) {
      return ::GetDlgItem(window, static_cast<int>(std::strtol(id.c_str(), nullptr, 0)));
    };
    if (command == "wait") {
      Search search{Widen(next())};
      if (!WaitFor([&] {
            search.found = nullptr;
            ::EnumWindows(&Match, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
          }))
        return Fail("no window \"" + Narrow(search.caption) + "\"");
      window = search.found;
    } else if (command == "click") {
      HWND button = item(next());
      if (button == nullptr || !::IsWindowEnabled(button)) return Fail("no enabled button " + args[i]);
      ::PostMessageW(button, BM_CLICK, 0, 0);
    } else if (command == "choose") {
      const std::string id = next();
      HWND combo = item(id);
      const int index = std::atoi(next().c_str());
      if (combo == nullptr) return Fail("no list " + id);
      ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
    } else if (command == "text") {
      HWND control = item(next());
      if (control == nullptr) return Fail("no control " + args[i]);
      std::printf("%s\n", Text(control).c_str());
    } else if (command == "waitenabled") {
      HWND control = item(next());
      if (control == nullptr || !WaitFor([&] { return ::IsWindowEnabled(control) != FALSE; }))
        return Fail("control " + args[i] + " was not enabled");
    } else if (command == "waittext") {
      HWND control = item(next());
      const std::string wanted = next();
      if (control == nullptr || !WaitFor([&] { return Text(control).find(wanted) != std::string::npos; }))
        return Fail("control " + args[i - 1] + " never held \"" + wanted + "\"");
    } else if (command == "progress") {
      HWND bar = item(next());
      const auto end = Clock::now() + std::chrono::milliseconds(std::atoi(next().c_str()));
      int last = -1;
      while (bar != nullptr && Clock::now() < end) {
        const auto position = static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0));
        if (position != last) std::printf("%d\n", position);
        last = position;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } else if (command == "close") {
      ::PostMessageW(window, WM_CLOSE, 0, 0);
    } else if (command == "gone") {
      HWND target = window;
      if (!WaitFor([&] { return !::IsWindow(target) || !::IsWindowVisible(target); }))
        return Fail("the window did not close");
    } else if (command == "desktop") {
      const std::wstring name = Widen(next());
      HDESK desktop = nullptr;
      WaitFor([&] { return (desktop = ::OpenDesktopW(name.c_str(), 0, FALSE, GENERIC_ALL)) != nullptr; });
      if (desktop == nullptr || !::SetThreadDesktop(desktop)) return Fail("no desktop " + args[i]);
    } else if (command == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(next().c_str())));
    } else {
      return Fail("unknown command " + command);
    }
    std::fflush(stdout);
  }
  return 0;
}
