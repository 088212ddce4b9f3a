// How the KVDiagnostics window for Windows keeps up with a flood of J1939 traffic: the Win32 twin
// of ui_latency.cpp, run under Wine.
//
// Starts the real window (session, models, Win32 views) on the virtual adapter's load generator,
// connects with recording on, and runs its message loop in two halves of the given length. The
// first measures the CPU time of the whole process and of each of its threads with nothing of the
// benchmark's own running but the tab switch once a second; the second measures how late the
// window thread's message loop runs: a 10 ms timer records the gap between its ticks ("late"),
// and the window thread's own CPU time between two ticks ("busy"). Afterwards it checks that no
// message was lost: the driver's statistics and the recording file, whose "Rx J1939" traces carry
// the generator's sequence numbers.
//
// Usage: kvdiag_ui_latency [--rate MESSAGES_PER_SECOND] [--seconds S] [--switch-tabs 0|1]
//        (defaults 10000, 20 and 1; anything else is a usage error, status 2)
// Needs a display: under Wine, an X server (xvfb-run).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diag/session.h"
#include "diagui/main_window.h"
#include "diagui/window_models.h"
#include "flood_directory.h"
#include "main_window_dialog.h"
#include "thread_cpu.h"
#include "ui/win32/prompts.h"
#include "ui_latency_common.h"

namespace {

using bench::Latency;

constexpr UINT kProbeMs = 10;

double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f{};
    ::QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

double FileTimeMs(const FILETIME& t) {
  return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
}

double ThreadCpuMs() {
  FILETIME created, ended, kernel, user;
  ::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user);
  return FileTimeMs(kernel) + FileTimeMs(user);
}

double ProcessCpuMs() {
  FILETIME created, ended, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel, &user);
  return FileTimeMs(kernel) + FileTimeMs(user);
}

// Runs the window's message loop until `endMs` (NowMs) has passed; `everyTick` runs at every
// message of the loop's own timer.
HWND dialogWindow = nullptr;
std::string MessageName(UINT message) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", message);
  return text;
}
// Messages whose handling took more than 20 ms of wall time, while the probe runs.
bool timingMessages = false;
std::vector<std::string> slowMessages;
void RunLoop(double endMs) {
  while (NowMs() < endMs) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      const double start = NowMs();
      const double startCpu = timingMessages ? ThreadCpuMs() : 0;
      if (dialogWindow == nullptr || !::IsDialogMessageW(dialogWindow, &message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
      }
      const double spent = NowMs() - start;
      if (timingMessages && spent > 20) {
        wchar_t name[64] = {};
        ::GetClassNameW(message.hwnd, name, 64);
        std::string className;
        for (const wchar_t* c = name; *c != 0; ++c) className += static_cast<char>(*c);
        slowMessages.push_back(std::to_string(spent).substr(0, 6) + " ms (" +
                               std::to_string(ThreadCpuMs() - startCpu).substr(0, 4) + " ms CPU)  message " +
                               MessageName(message.message) + " to " + className);
      }
    }
    const double left = endMs - NowMs();
    if (left <= 0) break;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min(left, 100.0)) + 1,
                                QS_ALLINPUT);
  }
}

// The probe: a thread timer of kProbeMs whose ticks record their lateness and the window
// thread's CPU time since the last tick.
struct Probe {
  Latency latency;
  double last = 0;
  double lastCpu = 0;
  int seconds = 0;
  double start = 0;
  std::function<void(int)> everySecond;
};
Probe* probe = nullptr;

void CALLBACK ProbeTick(HWND, UINT, UINT_PTR, DWORD) {
  const double now = NowMs();
  const double cpu = ThreadCpuMs();
  if (probe->last != 0) {
    probe->latency.late.push_back(std::max(0.0, now - probe->last - kProbeMs));
    probe->latency.busy.push_back(cpu - probe->lastCpu);
  }
  probe->last = now;
  probe->lastCpu = cpu;
  const int second = static_cast<int>((now - probe->start) / 1000);
  if (second > probe->seconds) {
    probe->seconds = second;
    if (probe->everySecond) probe->everySecond(second);
  }
}

Latency Measure(int ms, std::function<void(int)> everySecond) {
  Probe p;
  p.start = NowMs();
  p.everySecond = std::move(everySecond);
  probe = &p;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, kProbeMs, &ProbeTick);
  RunLoop(p.start + ms);
  ::KillTimer(nullptr, timer);
  probe = nullptr;
  return p.latency;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<bench::LatencyOptions> parsed = bench::ParseLatencyOptions(argc, argv);
  if (!parsed) return 2;
  const unsigned rate = parsed->rate;
  const int seconds = parsed->seconds;
  const bool switchTabs = parsed->switchTabs;
  const bench::FloodDirectory dir(rate);
  const std::string recording = dir.File("datalog.txt");

  diagui::WindowModels models;
  diag::SessionOptions options;
  options.rp1210Directory = dir.path();
  options.console = nullptr;
  options.recordingPath = recording;
  diag::DiagnosticSession session(models, models, std::move(options));
  ui::win32::Win32Prompts prompts;
  diagui::MainWindow window(session, models, prompts);
  window.Initialise();
  diagui::win32::MainWindowDialog view(window, &prompts);
  dialogWindow = view.Create();
  if (dialogWindow == nullptr) {
    std::fprintf(stderr, "cannot open the window\n");
    return 1;
  }
  auto& tabs = view.Tabs();

  std::printf("Win32 window, %u J1939 messages per second, %d s\n", rate, seconds);
  // Each tab once, so what is measured is the running window, not its first paint.
  for (int tab = 0; tab < 4; ++tab) {
    tabs.Select(tab);
    RunLoop(NowMs() + 250);
  }
  tabs.Select(0);
  Measure(2000, {}).Report("idle window");

  diagui::ConnectionPage& page = window.Connection();
  page.RecordingClicked();
  page.ConnectClicked();
  if (!session.IsConnected()) {
    std::fprintf(stderr, "could not connect to the load generator\n");
    return 1;
  }
  {
    const bench::ThreadCpuTable threadsBefore = bench::ThreadCpuTimes();
    const double processBefore = ProcessCpuMs();
    const double start = NowMs();
    for (int s = 1; s <= seconds; ++s) {
      RunLoop(start + 1000.0 * s);
      if (switchTabs) tabs.Select(s % 4);
    }
    const double wallMs = NowMs() - start;
    const double processCpu = ProcessCpuMs() - processBefore;
    const bench::ThreadCpuTable threadsAfter = bench::ThreadCpuTimes();
    std::printf("process CPU while connected and recording: %.2f%% of one processor over %.0f s, of which\n",
                100.0 * processCpu / wallMs, wallMs / 1000);
    bench::PrintThreadCpu(threadsBefore, threadsAfter, wallMs, bench::CurrentThreadId());
  }
  timingMessages = true;
  bench::TabSwitches switches;
  Measure(seconds * 1000, [&](int s) {
    if (!switchTabs) return;
    const double start = NowMs();
    const double startCpu = ThreadCpuMs();
    tabs.Select(s % 4);
    switches.Add(NowMs() - start, ThreadCpuMs() - startCpu);
  }).Report("connected and recording");
  timingMessages = false;
  switches.Report();
  std::printf("messages handled in more than 20 ms (wall time): %zu\n", slowMessages.size());
  for (std::size_t i = 0; i < slowMessages.size() && i < 20; ++i)
    std::printf("  %s\n", slowMessages[i].c_str());

  const VirtualAdapterStatistics stats = bench::DriverStatistics(dir.DriverPath(), session.J1939Client());
  page.ConnectClicked();    // Disconnect
  page.RecordingClicked();  // Off: the file is complete
  const bool complete = bench::ReportCompleteness(stats, recording);
  window.Exit();
  return complete ? 0 : 1;
}
