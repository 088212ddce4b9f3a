// How the KVDiagnostics window keeps up with a flood of J1939 traffic.
//
// Starts the real window (session, models, Qt views) on the virtual adapter's load generator,
// connects with recording on, and for the given time measures how late the window thread's
// event loop runs: a 10 ms precise timer records the gap between its ticks, so any moment the
// window thread was busy (refreshing displays and grids, painting) shows as a late tick. The
// tabs are switched every second so the grids are painted too. Afterwards it checks that no
// message was lost: the driver's own statistics (produced, dropped) and the recording file,
// whose "Rx J1939" traces carry the generator's sequence numbers 0, 1, 2, ...
//
// The run has two halves of the given length, both connected and recording: the first measures
// the CPU time of the whole process and of each of its threads with nothing of the benchmark's
// own running, the second the event loop's lateness with the probe.
//
// "late" is how much later than due each tick came; on a machine shared with other work it also
// holds the time the processor was given to other processes. "busy" is the CPU time the window
// thread itself spent between two ticks (the work of the window: refreshing and painting), the
// part of the latency the program is answerable for.
//
// Usage: kvdiag_ui_latency [--rate MESSAGES_PER_SECOND] [--seconds S] [--switch-tabs 0|1]
//        (defaults 10000, 20 and 1; rates 1 to 1000000, 1 to 3600 seconds; anything else is a
//        usage error, status 2)
// Runs under any Qt platform: offscreen, or a real or virtual X display (xvfb-run).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diag/session.h"
#include "diagui/main_window.h"
#include "diagui/window_models.h"
#include "flood_directory.h"
#include "main_window_widget.h"
#include "page_tabs.h"
#include "thread_cpu.h"
#include "ui/qt/qt_prompts.h"
#include "ui_latency_common.h"

namespace {

using bench::Latency;

constexpr int kProbeMs = 10;

// CPU time of the calling thread: how long the window thread itself worked, apart from the time
// other processes of a busy machine took the processor from it.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Runs the event loop for `ms`, probing it every kProbeMs.
Latency Probe(int ms, const std::function<void(int)>& everySecond) {
  Latency latency;
  QTimer probe;
  probe.setObjectName(QStringLiteral("probe"));
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(kProbeMs);
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  double lastCpu = 0;
  int seconds = 0;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const double cpu = ThreadCpuMs();
    if (last != 0) {
      latency.late.push_back(std::max(0.0, static_cast<double>(now - last) / 1e6 - kProbeMs));
      latency.busy.push_back(cpu - lastCpu);
    }
    last = now;
    lastCpu = cpu;
    if (now / 1000000000 > seconds) {
      seconds = static_cast<int>(now / 1000000000);
      if (everySecond) everySecond(seconds);
    }
    if (now / 1000000 >= ms) QCoreApplication::exit(0);
  });
  probe.start();
  QCoreApplication::exec();
  return latency;
}

// Times every event the window thread delivers, so a long tick can be traced to what it did.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (!timing_) return QApplication::notify(receiver, event);
    const double start = ThreadCpuMs();
    ++depth_;
    const bool result = QApplication::notify(receiver, event);
    --depth_;
    const double spent = ThreadCpuMs() - start;
    if (depth_ == 0 && spent > 5.0) {
      slow_.push_back(std::to_string(spent).substr(0, 6) + " ms  event " + std::to_string(event->type()) +
                      " to " + receiver->metaObject()->className() + " " +
                      receiver->objectName().toStdString());
    }
    return result;
  }
  void StartTiming() { timing_ = true; }
  void ReportSlow() const {
    std::printf("event deliveries over 5 ms of window-thread CPU: %zu\n", slow_.size());
    for (std::size_t i = 0; i < slow_.size() && i < 40; ++i) std::printf("  %s\n", slow_[i].c_str());
  }

 private:
  bool timing_ = false;
  int depth_ = 0;
  std::vector<std::string> slow_;
};

}  // namespace

int main(int argc, char** argv) {
  TimedApplication app(argc, argv);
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
  ui::qt::QtPrompts prompts(nullptr);
  diagui::MainWindow window(session, models, prompts);
  window.Initialise();
  diagui::qt::MainWindowWidget view(window);
  prompts.SetParent(&view);
  view.show();

  std::printf("platform %s, %u J1939 messages per second, %d s\n", qPrintable(QApplication::platformName()),
              rate, seconds);
  // Each tab once, so what is measured is the running window, not its first paint.
  for (int tab = 0; tab < 4; ++tab) {
    view.Tabs()->SetCurrent(tab);
    Probe(250, {});
  }
  view.Tabs()->SetCurrent(0);
  Probe(2000, {}).Report("idle window");

  diagui::ConnectionPage& page = window.Connection();
  page.RecordingClicked();
  page.ConnectClicked();
  if (!session.IsConnected()) {
    std::fprintf(stderr, "could not connect to the load generator\n");
    return 1;
  }
  // First the CPU time, with nothing of the benchmark's own running: no probe, no timing of
  // events, only the tab switch once a second.
  {
    const bench::ThreadCpuTable threadsBefore = bench::ThreadCpuTimes();
    const double processCpuBefore = ProcessCpuMs();
    QElapsedTimer wall;
    wall.start();
    QTimer tabs;
    int second = 0;
    QObject::connect(&tabs, &QTimer::timeout, [&] {
      if (switchTabs) view.Tabs()->SetCurrent(++second % 4);
    });
    tabs.start(1000);
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const double processCpu = ProcessCpuMs() - processCpuBefore;
    const double wallMs = static_cast<double>(wall.elapsed());
    const bench::ThreadCpuTable threadsAfter = bench::ThreadCpuTimes();
    std::printf("process CPU while connected and recording: %.2f%% of one processor over %.0f s, of which\n",
                100.0 * processCpu / wallMs, wallMs / 1000);
    bench::PrintThreadCpu(threadsBefore, threadsAfter, wallMs, bench::CurrentThreadId());
  }
  // Then the event loop's lateness, probed every 10 ms, with every event delivery timed.
  app.StartTiming();
  bench::TabSwitches switches;
  const Latency loaded = Probe(seconds * 1000, [&view, &switches, switchTabs](int s) {
    if (!switchTabs) return;
    QElapsedTimer wall;
    wall.start();
    const double startCpu = ThreadCpuMs();
    view.Tabs()->SetCurrent(s % 4);
    switches.Add(static_cast<double>(wall.nsecsElapsed()) / 1e6, ThreadCpuMs() - startCpu);
  });
  loaded.Report("connected and recording");
  switches.Report();
  app.ReportSlow();

  // The driver's count, taken while the client is still connected.
  const VirtualAdapterStatistics stats = bench::DriverStatistics(dir.DriverPath(), session.J1939Client());
  page.ConnectClicked();    // Disconnect
  page.RecordingClicked();  // Off: the file is complete
  const bool complete = bench::ReportCompleteness(stats, recording);
  view.accept();
  return complete ? 0 : 1;
}
