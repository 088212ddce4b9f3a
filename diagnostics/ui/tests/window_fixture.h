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
#include "sim_directory.h"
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

// The engine's test directory (the virtual adapter installed under the names the program offers)
// with the small truck above beside it as test-truck.scn, and the same loaded driver reachable
// for its extra entry points.
class Rp1210Dir {
 public:
  // `devices`: device id -> DeviceParams, the same for every vendor.
  Rp1210Dir(const std::map<int, std::string>& devices,
            const std::vector<diag::testing::SimVendor>& vendors = {{"RI121032"}, {"RA1210R"}},
            const std::string& listed = "RI121032,RA1210R");
  const std::string& Path() const { return sim_.path(); }
  std::string File(const std::string& name) const { return sim_.File(name); }

  // Moves the simulated time of a clock=manual device on (the loader hands out the instance the
  // session bound for RI121032).
  void AdvanceClock(int device, unsigned milliseconds);
  VirtualAdapterStatistics Statistics(int client);

 private:
  void Load();

  diag::testing::SimDirectory sim_;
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
