// How the LCT window keeps up with a loaded bus during its five-second test.
//
// For each rate the real window (dialog logic, Qt views) tests the virtual adapter's load
// generator (flood=RATE, J1939 messages carrying the sequence numbers 0, 1, 2, ...) on the real
// clock, while a 10 ms precise timer measures how late the window thread's event loop runs (any
// moment the window thread was busy refreshing or painting shows as a late tick). Afterwards the
// data window's lines are checked against the generator's sequence numbers: the count the test
// reports must equal the lines shown and the messages delivered, with no number missing.
//
// Usage: lct_latency [--rates 2000,8000,50000]
// Runs under any Qt platform: offscreen, or a real or virtual X display (xvfb-run).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link_check_window.h"
#include "linkcheck/link_check_dialog.h"
#include "rp1210/config_records.h"
#include "rp1210/text_ops.h"
#include "ui/qt/qt_prompts.h"
#include "ui/qt/text_display_view.h"

namespace {

constexpr int kProbeMs = 10;

void WriteText(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

// An RP1210 directory with the virtual adapter as RI121032, device 153 a load generator.
bool WriteRp1210Dir(const QString& dir, unsigned rate) {
  QDir(dir).mkpath(QStringLiteral("so"));
  if (!QFile::copy(QStringLiteral(KV_VIRTUAL_ADAPTER), QDir(dir).filePath(QStringLiteral("so/ri121032.so"))))
    return false;
  WriteText(QDir(dir).filePath(QStringLiteral("rp121032.ini")),
            "[RP1210Support]\r\nAPIImplementations=RI121032\r\n");
  std::string ini = "[VendorInformation]\r\nName=Load test\r\nDevices=153\r\nProtocols=1\r\n";
  for (std::size_t k = 0; k < rp1210::kVendorKeyCount; ++k) {
    const auto key = static_cast<rp1210::VendorKey>(k);
    if (key == rp1210::VendorKey::Name || key == rp1210::VendorKey::Devices ||
        key == rp1210::VendorKey::Protocols)
      continue;
    ini += std::string(rp1210::VendorKeyName(key)) + "=1\r\n";
  }
  ini +=
      "[DeviceInformation153]\r\nDeviceID=153\r\nDeviceDescription=Load generator, USB\r\nDeviceName=Load\r\n"
      "DeviceParams=flood=" +
      std::to_string(rate) +
      "\r\n[ProtocolInformation1]\r\nProtocolString=J1939\r\nProtocolDescription=J1939\r\nProtocolParams="
      "1\r\n"
      "ProtocolSpeed=Auto\r\nDevices=153\r\n";
  WriteText(QDir(dir).filePath(QStringLiteral("RI121032.INI")), ini);
  return true;
}

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void Quantiles(const char* kind, std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  auto at = [&](double q) {
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
  };
  std::printf("  %-5s ticks %5zu   p50 %6.2f ms   p99 %6.2f ms   max %6.2f ms\n", kind, values.size(),
              at(0.5), at(0.99), values.back());
}

struct Sequence {
  std::uint64_t lines = 0;
  std::uint64_t first = 0;
  std::uint64_t next = 0;
  std::uint64_t missing = 0;
  std::uint64_t disorder = 0;
};

// Follows the generator's sequence number (data bytes 6..9 after the time stamp: PGN, how,
// source and destination come first) through the data window's lines.
Sequence CheckSequence(const std::string& text) {
  Sequence s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t colon = line.find("]:");
    if (line.rfind("TS[", 0) != 0 || colon == std::string::npos) continue;
    unsigned b[10] = {};
    if (std::sscanf(line.c_str() + colon + 2, "[%2x][%2x][%2x][%2x][%2x][%2x][%2x][%2x][%2x][%2x]", &b[0],
                    &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9]) != 10)
      continue;
    const std::uint64_t seq = b[6] | (b[7] << 8) | (b[8] << 16) | (std::uint64_t{b[9]} << 24);
    if (s.lines++ == 0) s.first = s.next = seq;
    if (seq > s.next) s.missing += seq - s.next;
    if (seq < s.next) ++s.disorder;
    s.next = std::max(s.next, seq + 1);
  }
  return s;
}

bool Measure(unsigned rate) {
  QTemporaryDir dir;
  if (!dir.isValid() || !WriteRp1210Dir(dir.path(), rate)) {
    std::fprintf(stderr, "cannot write the RP1210 directory\n");
    return false;
  }
  ui::qt::QtPrompts prompts(nullptr);
  linkcheck::DialogPlatform platform = linkcheck::SystemDialogPlatform(dir.path().toStdString());
  platform.traceStream = nullptr;
  platform.traceSecondary = nullptr;
  bool reported = false;
  linkcheck::LinkCheckDialog dialog(
      prompts, [&reported](const std::string&) { reported = true; }, platform);
  dialog.Initialise();
  linkcheck::qt::LinkCheckWindow view(dialog);
  prompts.SetParent(&view);
  view.show();

  std::vector<double> late;
  std::vector<double> busy;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(kProbeMs);
  QElapsedTimer clock;
  qint64 last = 0;
  double lastCpu = 0;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const double cpu = ThreadCpuMs();
    if (last != 0) {
      late.push_back(std::max(0.0, static_cast<double>(now - last) / 1e6 - kProbeMs));
      busy.push_back(cpu - lastCpu);
    }
    last = now;
    lastCpu = cpu;
    if (reported) QCoreApplication::exit(0);
  });
  clock.start();
  probe.start();
  QTimer::singleShot(0, view.RunTestButton(), &QPushButton::click);
  QCoreApplication::exec();
  probe.stop();
  view.Refresher().RefreshNow();

  const int counted = dialog.Test().MessageCount();
  const Sequence s = CheckSequence(dialog.DataWindow().Text());
  std::printf("flood=%u msg/s: %d messages counted in the test, %d lines in the data window\n", rate, counted,
              view.DataWindow()->LineCount());
  std::printf("  delivered: sequence %llu..%llu, %llu missing, %llu out of order\n",
              static_cast<unsigned long long>(s.first), static_cast<unsigned long long>(s.next - 1),
              static_cast<unsigned long long>(s.missing), static_cast<unsigned long long>(s.disorder));
  const bool equal = static_cast<std::uint64_t>(counted) == s.lines && s.lines == s.next - s.first &&
                     s.missing == 0 && s.disorder == 0 && view.DataWindow()->LineCount() == counted;
  std::printf("  %s\n", equal ? "counted == delivered" : "COUNT DIFFERS FROM WHAT WAS DELIVERED");
  std::printf("  window event loop during the test (10 ms probe):\n");
  Quantiles("late", late);
  Quantiles("busy", busy);
  view.accept();
  return equal;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::vector<unsigned> rates = {2000, 8000, 50000};
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) != "--rates") continue;
    rates.clear();
    std::istringstream list(argv[i + 1]);
    std::string rate;
    while (std::getline(list, rate, ',')) {
      const std::optional<long long> value = rp1210::ParseWholeNumber(rate, 1, 1'000'000);
      if (!value) {
        std::fprintf(stderr, "usage: %s [--rates N,N,...] (each 1 to 1000000 messages per second)\n",
                     argv[0]);
        return 2;
      }
      rates.push_back(static_cast<unsigned>(*value));
    }
  }
  std::printf("platform %s\n", qPrintable(QApplication::platformName()));
  bool all = true;
  for (unsigned rate : rates) all = Measure(rate) && all;
  return all ? 0 : 1;
}
