#pragma once
// The window's logic running for real: an RP1210 directory in a temporary folder with the virtual
// adapter as its driver, the engine's session reporting into the window's models, and ways to
// move the simulated truck's time and the request schedule's clock by hand.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "diag/clock.h"
#include "diag/session.h"
#include "diagui/main_window.h"
#include "diagui/window_models.h"
#include "platform/platform.h"
#include "testsupport/temp_dir.h"
#include "ui/prompts.h"
#include "virtual_adapter/virtual_adapter.h"

namespace diagui::testing {

// A small truck: engine (0) and transmission (3) on J1939, engine (128) on J1587. The engine's
// active faults light the stop and the warning lamp, not the MIL.
inline constexpr char kTestScenario[] = R"(
[vehicle]
engine_speed = 1500
coolant_temp = 90

[j1939 0]
vin       = 1TWTEST0000000001
component = Tarnwell*TX15*CMP0001*U0001*
broadcast = 61444@1000 65262@1000
active    = spn=110 fmi=0 count=3 lamps=stop
active    = spn=100 fmi=1 count=2 lamps=amber

[j1939 3]
component = Tarnwell*TA12*TRN0001*U0001*
previous  = spn=177 fmi=3 count=1

[j1587 128]
vin       = 1TWTEST0000000001
component = Tarnwell*TX15*CMP0001
broadcast = 190@1000 110@1000
active    = pid=100 fmi=1 count=2
)";

struct Device {
  int id;
  std::string params;  // DeviceParams
};

// An RP1210 directory listing `implementations` in rp121032.ini; each one named RI121032 or
// RA1210R gets a vendor INI with `devices` (RA1210R its own when `ra1210rDevices` is given) and a
// copy of the virtual adapter.
class Rp1210Dir {
 public:
  Rp1210Dir(const std::vector<std::string>& implementations, const std::vector<Device>& devices,
            bool installDrivers = true, const std::vector<Device>& ra1210rDevices = {});
  const std::string& Path() const { return dir_.path(); }
  std::string File(std::string_view name) const { return dir_.File(name); }

  // The driver the session binds for RI121032, loaded once more so a test can reach its extra
  // entry points (the loader hands out the same instance).
  void AdvanceClock(int device, unsigned milliseconds);
  VirtualAdapterStatistics Statistics(int client);
  // Opens a client of the driver beside the session's.
  int ConnectClient(int device, const char* protocol);
  void DisconnectClient(int client);

 private:
  void Load();

  testsupport::TempDir dir_;
  platform::DynamicLibrary driver_;
};

// The request schedule's seconds move only when the test says; the workers' sleeps are cut
// short so the print thread refreshes within milliseconds instead of once a second.
class TestClock final : public diag::Clock {
 public:
  std::int64_t NowSeconds() override { return seconds_.load(); }
  void Sleep(std::chrono::milliseconds duration) override;
  void Advance(int seconds) { seconds_ += seconds; }

 private:
  std::atomic<std::int64_t> seconds_{100000};
};

// The window's models, telling waiting tests about every change and keeping the received traces
// in the order they were reported.
class ObservedModels : public WindowModels {
 public:
  void AppendLine(diag::Display display, std::string_view text) override;
  void SetCell(diag::Grid grid, int row, int column, std::string_view text) override;
  void ResetGrid(diag::Grid grid) override;

  // Waits until `done` holds (checked after every change), at most `limit`. `done` must not
  // write to the models.
  bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60));

  // Receive traces ("Rx J1708 ..." and "Rx J1939 ...") as reported, both buses in call order.
  std::vector<std::string> ReceivedTraces() const;
  std::size_t ReceivedCount(diag::Display display) const;
  // Every message appended to a display since the start, whole (the display itself starts over
  // at its limit).
  std::vector<std::string> Lines(diag::Display display) const;

 private:
  void Changed();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t generation_ = 0;
  std::vector<std::string> received_;
  std::map<diag::Display, std::size_t> receivedCount_;
  std::map<diag::Display, std::vector<std::string>> lines_;
};

// The whole window below its Qt views.
struct TestWindow {
  explicit TestWindow(const Rp1210Dir& dir, std::string recordingPath = {},
                      rp1210::HelpPlatform help = rp1210::DefaultHelpPlatform());
  ~TestWindow();

  std::vector<std::string> Status() const { return models.Lines(diag::Display::Status); }
  // Waits until both clients have had every message the driver queued for them traced.
  bool WaitDrained(Rp1210Dir& dir);

  ObservedModels models;
  TestClock clock;
  ui::ScriptedPrompts prompts;
  diag::DiagnosticSession session;
  std::vector<int> endedWith;
  MainWindow window;
  ConnectionPage& page;
};

// The row of a grid as its cells read.
std::vector<std::string> GridRow(ui::CellGridModel& grid, int row);

}  // namespace diagui::testing
